// The planets window of the View menu: the planets' table for the current place and instant, drawn again
// each minute, with print and export of the same picture.
#pragma once

#include "ui/views/PictureWidget.h"
#include "views/View.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

class QPushButton;
class QToolButton;
struct UiServices;

class PlanetsWindow : public QWidget {
public:
    // contextNow gives the holder's place and instant each time the table is drawn.
    PlanetsWindow(QWidget* owner, std::function<ViewContext()> contextNow);

    // Looks at the clock: a new minute or another place draws the table again.
    void Follow();
    // The texts again after a change of language.
    void Relabel();
    PictureWidget* Picture() const { return picture; }
    // Writes the table (the shown place and instant, 1600 pixels wide) to a file by its extension.
    bool Export(const std::string& fileName, std::string& error) const;
    // Prints the table on one page: through the print dialog when there is a printer, else into the PDF file
    // the user chooses through the services (ChoosePrintTarget), named in their message once written.
    void Print();
    // Printing's save dialog and messages; set by the window's maker. Without it Print does nothing.
    const UiServices* Services = nullptr;

private:
    std::function<ViewContext()> contextNow;
    PictureWidget* picture = nullptr;
    QPushButton* printButton = nullptr;
    QToolButton* exportButton = nullptr;
    QTimer timer;
    std::string shown; // the place and minute drawn
};
