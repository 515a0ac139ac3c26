// The main window's bottom panel: the clock face (square), the title strip (stretching) and the sun and
// moon panel at its natural width, or in the panel's place the user's bottom picture; the tick that moves
// them and the handlers of the general options' events.
#pragma once

#include "graphics/PictureFile.h"
#include "ui/views/PanelFrames.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QPrinter;
class QTextBrowser;
class QPlainTextEdit;
class Tsetup;

// The parts of the bottom panel File > Export offers.
enum class BottomPart { Title, Clock, SunMoon, Whole };

class BottomPanel : public QWidget {
public:
    BottomPanel(QWidget* parent, Tsetup& setup, const PanelScreen& screen = PanelScreen::Primary());
    ~BottomPanel() override;

    TclockFace* Clock() { return clock; }
    TTitle* Title() { return title; }
    TSunMoon* SunMoon() { return sunMoon; }

    // The settings holder and the location list exist: the frames draw from now on, and the panel's box
    // shows the sun and moon panel or the bottom picture.
    void Start();
    // After the holder's SetClock: the moon picture first (it sets the limb angle the panel shows), the
    // clock picture, the title, and the panel when a value it shows changed.
    void Tick();

    // The general options' events.
    void ClockStyleChanged(); // Option::RomanNumerals: the dial is built again
    void TitleChanged();      // the display flags are read again and the title redrawn
    void PanelChanged();      // Option::ShowSunMoon and Option::BottomFile: the panel or the picture
    void LanguageChanged();   // the words of all three

    // What the panel's box shows: 0 the sun and moon panel, else the picture's kind (1 image, 2 metafile,
    // 3 web page, 4 text).
    int Shown() const { return shown; }
    // The bottom picture's image as shown (kind 1).
    const QImage& BottomImage() const { return image; }
    QTextBrowser* Browser() { return browser; }
    QPlainTextEdit* TextView() { return text; }

    // Writes the part as shown (its size on screen; the title at the page's nominal height) to a file whose
    // extension chooses the format. False with a message when it cannot be written.
    bool ExportPicture(BottomPart part, const QString& fileName, QString& error);
    // Prints the part as shown, fitted to the printer's page in its proportions. False with a message when
    // the printer cannot be drawn on.
    bool PrintPart(BottomPart part, QPrinter& printer, QString& error);

    // Raised with the reason when the bottom picture cannot be shown.
    std::function<void(const QString&)> OnStatus;

    QSize sizeHint() const override { return QSize(1200, 250); }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    // A part as a picture: its size in pixels, its drawing (holding what it draws) and its title.
    struct PartPicture {
        QSize Size;
        DrawPictureFunction Draw; // empty when the part cannot be made
        QString Name;
        std::string Error;
    };
    PartPicture Part(BottomPart part) const;
    void Arrange();
    bool ShowBottomFile(const std::string& fileName, QString& reason);
    void ShowPanelBox(int kind);

    Tsetup& setup;
    PanelScreen screen;
    TclockFace* clock;
    TTitle* title;
    TSunMoon* sunMoon;
    PaintBox* pictureBox;
    QTextBrowser* browser;
    QPlainTextEdit* text;
    QImage image;
    Temf metafile;
    int shown = 0;
};
