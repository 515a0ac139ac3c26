// The places tab: the list of places with the current place's coordinates, zone, label and its placement on
// the place map, over the location list's model; every edit is written at once.
#pragma once

#include "ui/common/Frame.h"

#include <QTimer>
#include <functional>
#include <string>

class Canvas;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TstLocationModel;
struct Location;
struct UiServices;

class TstLocation : public TframeBase {
    Q_OBJECT
public:
    // Shows the model (loaded by the settings holder); the lists are filled when the tab is first shown.
    // The web address, the place finder, the degree dialog and the messages go through the services, which
    // outlive the frame.
    TstLocation(TstLocationModel& model, const UiServices& services, QWidget* parent = nullptr);

    QListWidget* Names = nullptr; // every place, its number as data; selection = shown on the map
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr; // add a place
    QPushButton* Button2 = nullptr; // delete the current place
    QFrame* Bevel1 = nullptr;
    QPushButton* Button3 = nullptr; // select all
    QPushButton* Button4 = nullptr; // select none
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr; // the current place, numbers as data
    QLineEdit* Edit1 = nullptr;     // longitude
    QLineEdit* Edit2 = nullptr;     // latitude
    QPushButton* Button5 = nullptr; // longitude in degrees, minutes, seconds
    QPushButton* Button6 = nullptr; // latitude in degrees, minutes, seconds
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox2 = nullptr; // label placement, codes as data
    QLabel* Label5 = nullptr;
    QLineEdit* Edit3 = nullptr; // the label
    QLabel* Label6 = nullptr;
    QComboBox* ComboBox3 = nullptr; // time zone, names in table order
    QLabel* Label7 = nullptr;
    QTimer Timer1;                  // one-shot: the list's selections after FillLists
    QLabel* Label8 = nullptr;       // the location-finder link (its address as the hint)
    QPushButton* Button7 = nullptr; // "Find place..."
    QLabel* Why = nullptr;          // why a typed value is not taken

    TstLocationModel& Model() { return model; }

    // Reads the list from the file and shows its current place.
    void LoadLocations(const std::string& fileName);
    // Makes the place current and shows it.
    void SelectLocation(int number);
    // Fills the zone list, the place lists and the combo boxes once; then starts Timer1.
    void FillLists();
    void Relabel() override;
    void Shown() override { FillLists(); }
    // Draws the place map of the list into the rectangle of the canvas.
    void DrawLocationMap(Canvas& canvas, const QRect& rect);

public slots:
    void NamesClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void ComboBox1Change(int index);
    void ComboBox2Change(int index);
    void ComboBox3Change(int index);
    void Edit1Change(const QString& text);
    void Edit2Change(const QString& text);
    void Edit3Change(const QString& text);
    void Timer1Timer();
    void Label8Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The current place's values in the edits and, once filled, the combo boxes (no change events).
    void ShowCurrent();
    // Names and ComboBox1 from the model's list, selections included.
    void FillPlaceLists();
    // Edits that were not taken show the model's values again.
    void RestoreEdit(QLineEdit* edit);
    void SetWhy(const std::string& why);
    // The list was read again because another program changed the file.
    void ReloadIfChanged();

    TstLocationModel& model;
    const UiServices& services;
    QTimer watch; // looks for changes of the file by another process
};
