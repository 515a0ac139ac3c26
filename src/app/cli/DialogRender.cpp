// "vantor render dialog": the dialog shell, the settings dialog, the about box and the progress window
// built as the program builds them, their controls' places as JSON and their picture as PNG.
#include "app/cli/DialogRender.h"
#include "app/cli/CommandLine.h"
#include "ui/settings/SettingsFrames.h"

#include "foundation/DataFolder.h"
#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "ui/common/About.h"
#include "ui/common/Frame.h"
#include "ui/common/Qordlg.h"
#include "ui/common/UiServices.h"
#include "ui/common/Wait.h"
#include "ui/settings/GeneralOptions.h"
#include "ui/settings/SettingsFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <optional>
#include <set>

namespace {

const char* const Usage =
    "usage: vantor render dialog shell --frame WxH [--scale S] (-o FILE.png | --json)\n"
    "       vantor render dialog options [--tab N] [--scale S] (-o FILE.png | --json)\n"
    "       vantor render dialog about [--scale S] (-o FILE.png | --json)\n"
    "       vantor render dialog progress [--stages N] [--percent P] [--aborted] [--scale S]\n"
    "         (-o FILE.png | --json)";

// The text a control shows, tried kind by kind in this order: a button's caption (its tooltip when
// the caption is empty, as for a picture button), a label's text, an edit's text, a combo box's
// current item.
QString TextOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().isEmpty() ? button->toolTip() : button->text(); // a picture button: its hint
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
    // Reached only by widgets of none of the four kinds above: a top-level widget gives its title,
    // any other widget its tooltip, which may be empty.
    if (widget->isWindow()) return widget->windowTitle();
    return widget->toolTip();
}

// Every named control inside the window (Qt's own inner widgets left out), keyed by its name; a name that
// comes again is keyed by its nearest named parent and the name ("Page0/Label1").
void WriteControls(JsonWriter& json, QWidget* window) {
    // Keys already written, so that no key goes into the controls object twice.
    std::set<std::string> used;
    json.Object();
    // findChildren searches recursively, so controls nested in pages and frames are reached too;
    // the window itself is not among them.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        // Unnamed widgets and Qt's internal ones, whose names start with "qt_", are left out of
        // the report.
        if (name.isEmpty() || name.startsWith("qt_")) continue;
        std::string key = name.toStdString();
        // Runs only while the key is taken, prefixing one named ancestor below the window per step
        // and skipping unnamed ones. Example: "Label1" is taken, so it becomes "Page0/Label1"; if
        // that is taken too, it becomes "Tabs/Page0/Label1". This goes on until the key is free or
        // the window is reached.
        for (QWidget* parent = widget->parentWidget(); used.count(key) && parent && parent != window;
             parent = parent->parentWidget())
            if (!parent->objectName().isEmpty()) key = parent->objectName().toStdString() + "/" + key;
        // The key is still taken after every ancestor was tried: the control is dropped rather
        // than written under a duplicate key.
        if (!used.insert(key).second) continue;
        // The position is relative to the window's top-left corner, however deeply the control is
        // nested.
        const QPoint at = widget->mapTo(window, QPoint(0, 0));
        // The tag: a label's font size, a painted bar's percentage.
        QVariant tag = widget->property("tag");
        // For a TbarBox, its member Tag replaces any "tag" property.
        if (const auto* bar = qobject_cast<const TbarBox*>(widget)) tag = bar->Tag;
        json.Key(key).Object(JsonWriter::Inline).Key("x").Integer(at.x()).Key("y").Integer(at.y());
        json.Key("w").Integer(widget->width()).Key("h").Integer(widget->height());
        // isVisibleTo gives false when the control or any ancestor up to the window is hidden,
        // whether or not the window itself is on screen.
        json.Key("visible").Bool(widget->isVisibleTo(window));
        json.Key("text").String(TextOf(widget).toStdString());
        // The pixel size of the font as QFontInfo resolves it, which may differ from the size that
        // was asked for.
        json.Key("font_px").Integer(QFontInfo(widget->font()).pixelSize());
        // A missing tag is written as 0; QVariant::toInt also gives 0 for a value it cannot
        // convert.
        json.Key("tag").Integer(tag.isValid() ? tag.toInt() : 0).End();
    }
    json.End();
}

// The settings tabs as an array, in the tab bar's order: each tab's number from NumberAt, its
// caption, its rectangle and whether it is the current one.
void WriteTabs(JsonWriter& json, QWidget* window, TsetupTabs* tabs) {
    json.Array();
    for (int i = 0; i < tabs->count(); ++i) {
        // tabRect is in the tab widget's coordinates; moving it by the tab widget's offset in the
        // window puts it in the same coordinates as the controls' x and y.
        const QRect r = tabs->tabRect(i).translated(tabs->mapTo(window, QPoint(0, 0)));
        json.Object(JsonWriter::Inline).Key("number").Integer(tabs->NumberAt(i));
        json.Key("text").String(tabs->tabText(i).toStdString()).Key("x").Integer(r.x());
        json.Key("y").Integer(r.y());
        json.Key("w").Integer(r.width()).Key("h").Integer(r.height());
        json.Key("active").Bool(i == tabs->currentIndex()).End();
    }
    json.End();
}

// Puts the interface scale back when the command ends.
struct ScaleScope {
    // Captures UiScale when the scope is built, so it must be made before the command changes
    // UiScale; the destructor restores it on every return path.
    double saved = UiScale;
    ~ScaleScope() { UiScale = saved; }
};

} // namespace

std::string DialogRenderUsage() {
    return Usage;
}

// Checks the whole command line first: the dialog name, which options belong to it, the number
// ranges and the single output. Only then does it touch widgets. It builds one dialog, shows it
// and lets pending events run, then reports the layout as JSON or grabs the picture as a PNG.
int RunDialogRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("render", Usage, out, err);
    line.Flag("--json").Flag("--aborted").Option("--frame").Option("--tab").Option("--stages");
    line.Option("--percent").Option("--scale").Option("-o");
    if (!line.Parse(args)) return line.Status();
    if (line.Positional().size() != 1) return line.Fail("name one dialog: shell, options, about or progress");
    const std::string kind = line.Positional()[0];
    if (kind != "shell" && kind != "options" && kind != "about" && kind != "progress")
        return line.Fail("unknown dialog \"" + kind + "\" (shell, options, about or progress)");
    // True when the option is absent or given with its own dialog; for example, --tab with "about"
    // fails.
    const auto only = [&](const char* option, const char* dialog) {
        return !line.Has(option) || kind == dialog;
    };
    for (const auto& [option, dialog] :
         {std::pair{"--frame", "shell"}, std::pair{"--tab", "options"}, std::pair{"--stages", "progress"},
          std::pair{"--percent", "progress"}, std::pair{"--aborted", "progress"}})
        if (!only(option, dialog))
            return line.Fail(std::string(option) + " belongs to the " + dialog + " dialog");
    std::optional<double> scale, percent;
    std::optional<int> tab, stages;
    if (!line.Number("--scale", 0.5, 4, scale) || !line.Whole("--tab", 0, 4, tab) ||
        !line.Whole("--stages", 0, 100, stages) || !line.Number("--percent", 0, 100, percent))
        return line.Status();
    std::optional<PixelSize> frameSize;
    // WxH only, each side 1 to 4000; it is read for every dialog, but the loop above lets --frame
    // through only for the shell.
    if (!line.Size("--frame", {SizeLimits::WxH, 1, 4000, 1, 4000}, frameSize)) return line.Status();
    if (kind == "shell" && !frameSize) return line.Fail("the shell needs --frame WxH");
    const bool json = line.Has("--json");
    const std::string output = line.Value("-o").value_or("");
    // Exactly one output is allowed: giving both -o and --json, or neither, is a wrong command
    // line.
    if (json == !output.empty()) return line.Fail("give either -o FILE.png or --json");
    // The format is decided from the file name; any name that does not give PNG is refused before
    // anything is built.
    if (!json && PictureFormatOf(output) != PictureFormat::Png)
        return line.Fail("the file \"" + output + "\" must end in .png");
    // Widgets cannot be made without a QApplication, so this is a failed run (status 1), not a
    // wrong command line.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return line.FailRun("dialogs need the widget application");

    // Built before UiScale is set, so it saves the value from before the command.
    const ScaleScope scaleScope;
    UiScale = scale.value_or(1.0);
    // A rendered dialog is only looked at: its buttons open nothing, so its services stay empty.
    const UiServices services{};
    // Declared before window: locals are destroyed in reverse order, so the dialog, whose settings
    // frame is given *setup, goes before setup.
    std::unique_ptr<Tsetup> setup;
    std::unique_ptr<QWidget> window;
    TsetupFrame* settingsFrame = nullptr;
    // Closes the progress window on every return after StartProgress, including the FailRun and
    // the return after the JSON report.
    struct ProgressClose {
        bool open = false;
        ~ProgressClose() {
            if (open) CloseWait();
        }
    } progressClose;
    QWidget* shown = nullptr;
    if (kind == "shell") {
        auto shell = std::make_unique<TQordlg>(services);
        // Parented to the shell, so the shell deletes it; the name "Frame" makes WriteControls
        // report it.
        auto* frame = new TframeBase(shell.get());
        frame->setObjectName("Frame");
        // The frame takes exactly the size --frame asked for; --frame is required for the shell,
        // so frameSize holds a value here.
        frame->resize(frameSize->Width, frameSize->Height);
        shell->HostFrame(frame);
        window = std::move(shell);
    } else if (kind == "options") {
        // The settings dialog as the Options menu opens it, on the user's settings, which loading only reads.
        FindCommandDataDir();
        // Releases the data folder key when this branch's scope ends, after the settings have been
        // loaded, including on exceptions.
        struct KeyRelease {
            ~KeyRelease() { ReleaseDataDirKey(); }
        } release;
        setup = std::make_unique<Tsetup>();
        setup->OnProblem = ShowAppMessage;
        setup->SetZoneFile(DataDir + ZoneFileName);
        setup->Open(DataDir + SettingsFileName);
        RelabelShellCaptions();
        auto shell = std::make_unique<TQordlg>(services);
        shell->setWindowTitle(General(GeneralText::Settings));
        shell->SetResizable(true);
        shell->CancelBut->hide();
        settingsFrame = new TsetupFrame(*setup, services, SettingsTabs(), shell.get());
        // --tab is checked above to lie from 0 to 4, and 0 is used when it is not given.
        settingsFrame->ShowTab(tab.value_or(0));
        shell->HostFrame(settingsFrame);
        window = std::move(shell);
    } else if (kind == "about") {
        window = std::make_unique<TAbout>();
    } else {
        // Without --stages the count is 0, and no stage line is started.
        const int count = stages.value_or(0);
        StartProgress(nullptr, "Vantor", count);
        progressClose.open = true;
        if (count > 0) ProgressStage("Stage 1");
        if (percent) ProgressPercent(*percent);
        if (line.Has("--aborted")) {
            // Acts as a press of the abort button, so the picture shows the window in its aborted
            // state.
            ProgressWindow()->AbortButtonClick();
            ProgressStage("Stage 2"); // once aborted, nothing visible changes
        }
        // The progress window is not owned here: window stays empty, so the show() below skips it,
        // and progressClose closes it.
        shown = ProgressWindow();
    }
    if (window) {
        window->show();
        shown = window.get();
    }
    // Lets queued layout and paint events run, so sizes and positions are settled before they are
    // read or grabbed.
    QCoreApplication::processEvents();
    // Can be reached only when ProgressWindow gave null, since every other branch sets window.
    if (!shown) return line.FailRun("the dialog could not be made");
    if (json) {
        JsonWriter report;
        // "scale" is the UiScale in force, 1 when --scale was not given.
        report.Object().Key("dialog").String(kind).Key("scale").Number(UiScale);
        report.Key("width").Integer(shown->width()).Key("height").Integer(shown->height());
        // Tabs are written only for the settings dialog, the only kind that sets settingsFrame.
        if (settingsFrame) WriteTabs(report.Key("tabs"), shown, settingsFrame->Tabs);
        WriteControls(report.Key("controls"), shown);
        out << report.End().Text() << "\n";
        return 0;
    }
    // grab paints the widget as it stands into a pixmap; it is then drawn at full opacity onto a
    // canvas of the same size.
    const QImage picture = shown->grab().toImage();
    const QSize size = picture.size();
    std::string error;
    const bool saved = SavePicture(
        output, size, [&](Canvas& canvas) { canvas.DrawImage(QRect(QPoint(0, 0), size), picture, 1.0); },
        error, QStringLiteral("Dialog ") + QString::fromStdString(kind));
    if (!saved) return line.FailRun(error);
    return 0;
}
