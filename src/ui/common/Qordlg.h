// The dialog shell: a window that hosts one frame above a strip of OK, Cancel, a spare button and Help.
#pragma once

#include "foundation/Colour.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

class QPushButton;
class QToolButton;
struct UiServices;

// The captions every new shell gives its OK and Cancel buttons ("OK" and "Cancel" until relabelled from
// the language's "general" section by RelabelShellCaptions).
extern std::string OkCaption;
extern std::string CancelCaption;
void RelabelShellCaptions();
// The topic of the last help request.
extern std::string HelpTopic;

class TQordlg : public QDialog {
    Q_OBJECT
public:
    using Event = std::function<void(QObject* sender)>;

    // The services' DialogCreating runs at once; their HelpRequested runs queued (after the click's handler
    // returns) with HelpTopic. The services outlive the shell.
    explicit TQordlg(const UiServices& services, QWidget* owner = nullptr);

    Colour BorderColour = 0;
    QWidget* HostedFrame = nullptr;
    Event OnMove, OnOK, OnCancel, OnRight;
    // The window title in the current language, set again whenever the interface's language changes (with
    // the OK and Cancel captions); empty keeps the title as set.
    std::function<QString()> Title;

    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;
    QPushButton* rightBut = nullptr; // hidden while OnRight is not set
    QToolButton* HelpBut = nullptr;  // its hint is the help topic
    QWidget* captionBox = nullptr;
    QWidget* Container = nullptr;
    QTimer Timer1, Timer2;

    // The shell can be resized by its border (a dotted border line); the hosted frame follows.
    void SetResizable(bool resizable);
    bool Resizable() const { return resizable; }
    const UiServices& Services() const { return services; }
    // The class name of the hosted frame, the help file the main window's help may use.
    const QString& HelpFileName() const { return helpFile; }

    // Scales the frame, puts it into Container and sizes the shell round it: the frame plus 2 pixels round
    // it and a button strip of Round (31 × UiScale) pixels.
    void HostFrame(QWidget* frame);
    // The height of the button strip.
    int StripHeight() const;

public slots:
    void OKButClick();
    void CancelButClick();
    void rightButClick();
    void HelpButClick();
    void Timer1Timer();
    void Timer2Timer();

public:
    // Escape and the close box run CancelButClick.
    void reject() override;

protected:
    void FormResize();
    void FormPaint();
    // F1 asks for help; the grab shortcuts. True when the key was one of them.
    bool FormKeyDown(QKeyEvent* event);
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceStrip();
    void captionBoxPaint();
    const UiServices& services;
    bool resizable = false;
    QString helpFile;
};
