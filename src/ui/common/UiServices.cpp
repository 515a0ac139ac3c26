// The desktop's implementations of the user interface's effects.
#include "ui/common/UiServices.h"

#include "foundation/Messages.h"
#include "graphics/Canvas.h"
#include "ui/common/About.h"
#include "ui/common/Links.h"
#include "ui/common/PlaceFinderDialog.h"
#include "ui/common/Qordlg.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>

namespace {

// The colour dialog's custom colour: RGB (162, 202, 240).
constexpr Colour CustomColour = Rgb(162, 202, 240);

// exec runs a local event loop until the shell closes; only an accepted result counts as OK.
bool ShowModally(TQordlg& shell) {
    return shell.exec() == QDialog::Accepted;
}

} // namespace

void UseDesktopServices(UiServices& services) {
    services.ChooseColour = [](QWidget* parent, Colour initial) -> std::optional<Colour> {
        // Custom slot 0 is set again on every call, so the fixed custom colour is always offered.
        QColorDialog::setCustomColor(0, ToQColor(CustomColour));
        const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
        // Cancel gives an invalid colour, mapped to no result.
        if (!chosen.isValid()) return std::nullopt;
        return FromQColor(chosen);
    };
    services.OpenFile = [](QWidget* parent, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
    };
    services.SaveFile = [](QWidget* parent, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QString(), suggested, filter);
    };
    services.AskName = [](QWidget* parent, const QString& caption,
                          const QString& prompt) -> std::optional<QString> {
        // The ok flag tells cancel apart from an accepted empty text, which is returned as an
        // empty string.
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        return text;
    };
    services.Confirm = [](QWidget* parent, const QString& question) {
        return QMessageBox::question(parent, "Qor", question) == QMessageBox::Yes;
    };
    services.ShowMessage = [](const std::string& text) { ShowAppMessage(text); };
    services.ShowAbout = [](QWidget* parent, const std::string& url) { ShowAbout(parent, url); };
    services.StartProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    services.OpenAddress = [](const std::string& address) { return OpenUrl(address); };
    // The object's address is captured, which holds because the struct can be neither copied nor
    // moved; the place finder therefore reads whatever RunFinderShell this same object holds when
    // it runs, including one a test put in later.
    UiServices* self = &services;
    services.FindPlace = [self](QWidget* parent, Location& place) {
        return RunPlaceFinder(parent, place, *self);
    };
    // Both shells are shown modally, and the frames are not used here.
    services.RunFinderShell = [](TQordlg& shell, TPlaceFinder&) { return ShowModally(shell); };
    services.RunDegreeShell = [](TQordlg& shell, TgDegMinSec&) { return ShowModally(shell); };
}
