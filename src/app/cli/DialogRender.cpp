// "vantor render dialog": the dialog shell, the settings dialog, the about box and the progress window
// built as the program builds them, their controls' places as JSON and their picture as PNG.
#include "app/cli/DialogRender.h"
#include "app/cli/CommandLine.h"
#include "ui/settings/SettingsFrames.h"

#include "foundation/DataFolder.h"
#include "foundation/Utilities.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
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
#include <sstream>

namespace {

const char* const Usage =
    "usage: vantor render dialog shell --frame WxH [--scale S] (-o FILE.png | --json)\n"
    "       vantor render dialog options [--tab N] [--scale S] (-o FILE.png | --json)\n"
    "       vantor render dialog about [--scale S] (-o FILE.png | --json)\n"
    "       vantor render dialog progress [--stages N] [--percent P] [--aborted] [--scale S]\n"
    "         (-o FILE.png | --json)";

QString TextOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().isEmpty() ? button->toolTip() : button->text(); // a picture button: its hint
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
    if (widget->isWindow()) return widget->windowTitle();
    return widget->toolTip();
}

// Every named control inside the window (Qt's own inner widgets left out), keyed by its name; a name that
// comes again is keyed by its nearest named parent and the name ("Page0/Label1").
std::string ControlsJson(QWidget* window) {
    std::ostringstream json;
    std::set<std::string> used;
    bool first = true;
    json << "{";
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith("qt_")) continue;
        std::string key = name.toStdString();
        for (QWidget* parent = widget->parentWidget(); used.count(key) && parent && parent != window;
             parent = parent->parentWidget())
            if (!parent->objectName().isEmpty()) key = parent->objectName().toStdString() + "/" + key;
        if (!used.insert(key).second) continue;
        const QPoint at = widget->mapTo(window, QPoint(0, 0));
        // The tag: a label's font size, a painted bar's percentage.
        QVariant tag = widget->property("tag");
        if (const auto* bar = qobject_cast<const TbarBox*>(widget)) tag = bar->Tag;
        json << (first ? "\n" : ",\n") << "    " << JsonString(key) << ": {\"x\": " << at.x()
             << ", \"y\": " << at.y() << ", \"w\": " << widget->width() << ", \"h\": " << widget->height()
             << ", \"visible\": " << (widget->isVisibleTo(window) ? "true" : "false")
             << ", \"text\": " << JsonString(TextOf(widget).toStdString())
             << ", \"font_px\": " << QFontInfo(widget->font()).pixelSize()
             << ", \"tag\": " << (tag.isValid() ? tag.toInt() : 0) << "}";
        first = false;
    }
    json << (first ? "}" : "\n  }");
    return json.str();
}

std::string TabsJson(QWidget* window, TsetupTabs* tabs) {
    std::ostringstream json;
    json << "[";
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect r = tabs->tabRect(i).translated(tabs->mapTo(window, QPoint(0, 0)));
        json << (i ? ",\n" : "\n") << "    {\"number\": " << tabs->NumberAt(i)
             << ", \"text\": " << JsonString(tabs->tabText(i).toStdString()) << ", \"x\": " << r.x()
             << ", \"y\": " << r.y() << ", \"w\": " << r.width() << ", \"h\": " << r.height()
             << ", \"active\": " << (i == tabs->currentIndex() ? "true" : "false") << "}";
    }
    json << (tabs->count() ? "\n  ]" : "]");
    return json.str();
}

// "WxH", each from 1 to 4000.
bool ParseFrameSize(const std::string& text, QSize& size) {
    const std::size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseDigits(std::string_view(text).substr(0, x), w) ||
        !ParseDigits(std::string_view(text).substr(x + 1), h) || w < 1 || h < 1 || w > 4000 || h > 4000)
        return false;
    size = QSize(w, h);
    return true;
}

// Puts the interface scale back when the command ends.
struct ScaleScope {
    double saved = UiScale;
    ~ScaleScope() { UiScale = saved; }
};

} // namespace

std::string DialogRenderUsage() {
    return Usage;
}

int RunDialogRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("render", Usage, out, err);
    line.Flag("--json").Flag("--aborted").Option("--frame").Option("--tab").Option("--stages");
    line.Option("--percent").Option("--scale").Option("-o");
    if (!line.Parse(args)) return line.Status();
    if (line.Positional().size() != 1) return line.Fail("name one dialog: shell, options, about or progress");
    const std::string kind = line.Positional()[0];
    if (kind != "shell" && kind != "options" && kind != "about" && kind != "progress")
        return line.Fail("unknown dialog \"" + kind + "\" (shell, options, about or progress)");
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
    QSize frameSize;
    if (kind == "shell") {
        const auto text = line.Value("--frame");
        if (!text) return line.Fail("the shell needs --frame WxH");
        if (!ParseFrameSize(*text, frameSize))
            return line.Fail("--frame must be WxH, each from 1 to 4000, not \"" + *text + "\"");
    }
    const bool json = line.Has("--json");
    const std::string output = line.Value("-o").value_or("");
    if (json == !output.empty()) return line.Fail("give either -o FILE.png or --json");
    if (!json && PictureFormatOf(output) != PictureFormat::Png)
        return line.Fail("the file \"" + output + "\" must end in .png");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << "vantor render: dialogs need the widget application\n";
        return 1;
    }

    const ScaleScope scaleScope;
    UiScale = scale.value_or(1.0);
    // A rendered dialog is only looked at: its buttons open nothing, so its services stay empty.
    const UiServices services{};
    std::unique_ptr<Tsetup> setup;
    std::unique_ptr<QWidget> window;
    TsetupFrame* settingsFrame = nullptr;
    struct ProgressClose {
        bool open = false;
        ~ProgressClose() {
            if (open) CloseWait();
        }
    } progressClose;
    QWidget* shown = nullptr;
    if (kind == "shell") {
        auto shell = std::make_unique<TQordlg>(services);
        auto* frame = new TframeBase(shell.get());
        frame->setObjectName("Frame");
        frame->resize(frameSize);
        shell->HostFrame(frame);
        window = std::move(shell);
    } else if (kind == "options") {
        // The settings dialog as the Options menu opens it, on the user's settings, which loading only reads.
        FindCommandDataDir();
        struct KeyRelease {
            ~KeyRelease() { ReleaseDataDirKey(); }
        } release;
        setup = std::make_unique<Tsetup>();
        setup->OnProblem = ShowAppMessage;
        setup->OnProblem = ShowAppMessage;
        setup->SetZoneFile(DataDir + ZoneFileName);
        setup->Open(DataDir + SettingsFileName);
        RelabelShellCaptions();
        auto shell = std::make_unique<TQordlg>(services);
        shell->setWindowTitle(QString::fromStdString(TranslateGeneral(GeneralText::Settings)));
        shell->SetResizable(true);
        shell->CancelBut->hide();
        settingsFrame = new TsetupFrame(*setup, services, SettingsTabs(), shell.get());
        settingsFrame->ShowTab(tab.value_or(0));
        shell->HostFrame(settingsFrame);
        window = std::move(shell);
    } else if (kind == "about") {
        window = std::make_unique<TAbout>();
    } else {
        const int count = stages.value_or(0);
        StartProgress(nullptr, "Vantor", count);
        progressClose.open = true;
        if (count > 0) ProgressStage("Stage 1");
        if (percent) ProgressPercent(*percent);
        if (line.Has("--aborted")) {
            ProgressWindow()->AbortButtonClick();
            ProgressStage("Stage 2"); // once aborted, nothing visible changes
        }
        shown = ProgressWindow();
    }
    if (window) {
        window->show();
        shown = window.get();
    }
    QCoreApplication::processEvents();
    if (!shown) {
        err << "vantor render: the dialog could not be made\n";
        return 1;
    }
    if (json) {
        out << "{\n  \"dialog\": " << JsonString(kind) << ",\n  \"scale\": " << JsonNumber(UiScale)
            << ",\n  \"width\": " << shown->width() << ",\n  \"height\": " << shown->height();
        if (settingsFrame) out << ",\n  \"tabs\": " << TabsJson(shown, settingsFrame->Tabs);
        out << ",\n  \"controls\": " << ControlsJson(shown) << "\n}\n";
        return 0;
    }
    const QImage picture = shown->grab().toImage();
    const QSize size = picture.size();
    std::string error;
    const bool saved = SavePicture(
        output, size, [&](Canvas& canvas) { canvas.DrawImage(QRect(QPoint(0, 0), size), picture, 1.0); },
        error, QStringLiteral("Dialog ") + QString::fromStdString(kind));
    if (!saved) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    return 0;
}
