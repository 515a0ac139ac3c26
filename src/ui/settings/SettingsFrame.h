// The settings frame: one tab per option frame (general, time zones, places, language, print book) over
// the settings holder; each frame writes its options as they change.
#pragma once

#include "ui/common/Frame.h"

#include <QTabBar>
#include <functional>
#include <map>

class Tsetup;
class TGeneral;
struct UiServices;

// The maker of a tab's frame (time zones 1, places 2, language 3, print book 4), given the holder, the
// services and the parent; nullptr leaves the tab an empty page.
using SettingsTabMaker =
    std::function<TframeBase*(Tsetup& setup, const UiServices& services, QWidget* parent)>;
// The makers by tab number; a tab without a maker shows an empty page.
using SettingsTabMakers = std::map<int, SettingsTabMaker>;

// The owner-drawn tab bar; each tab carries its number as its data.
class TsetupTabs : public QTabBar {
    Q_OBJECT
public:
    explicit TsetupTabs(QWidget* parent);
    // The number of the tab at an index (-1 outside), the index of a number (-1 when absent).
    int NumberAt(int index) const;
    int IndexOfNumber(int number) const;
    void TabsDrawTab(QPainter& painter, int index) const;

protected:
    void paintEvent(QPaintEvent*) override;
    QSize tabSizeHint(int index) const override;
};

class TsetupFrame : public TframeBase {
    Q_OBJECT
public:
    // Builds the tabs and the general options frame, loaded from the holder's settings file; the frames of
    // tabs 1-4 come from the makers handed in. Every frame's dialogs and messages go through the services,
    // which outlive the frame.
    TsetupFrame(Tsetup& setup, const UiServices& services, SettingsTabMakers tabMakers,
                QWidget* parent = nullptr);

    TsetupTabs* Tabs = nullptr;
    TGeneral* GeneralFrame = nullptr;
    // The frame of a tab number (created on first showing for the print book), nullptr when none yet.
    TframeBase* Frame(int number) const;

    // The tab of that number chosen and its frame alone shown below the tabs.
    void ShowTab(int number);
    // Adds the print-book tab (number 4) once, or removes it.
    void ShowPrintBookTab(bool flag);
    // Tab captions by their numbers, then every frame's Relabel.
    void RelabelAll();
    void Relabel() override { RelabelAll(); }
    // The tab captions by their numbers.
    void RelabelTabs();

    // The distance of the frames from the top: Scaled (25).
    static int FrameTop();
    // The smallest size at which no tab is cut: the tabs' row over the largest of the frames' smallest
    // sizes (a frame with a layout: its layout's; else the room its controls take).
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    // A change of language: the captions (each frame relabels itself on the same event).
    void changeEvent(QEvent* event) override;

private slots:
    void TabsChange(int index);

private:
    void PlaceFrame();
    TframeBase* MakeFrame(int number);
    static QString TabText(int number);
    Tsetup& setup;
    const UiServices& services;
    SettingsTabMakers tabMakers;
    std::map<int, TframeBase*> frames;
};
