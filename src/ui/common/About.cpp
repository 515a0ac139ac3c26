// The about box.
#include "ui/common/About.h"

#include "foundation/IniStore.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "printbook/FileUtilities.h"
#include "ui/common/Links.h"
#include "ui/common/UiScaling.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef VANTOR_WEB_PAGE
// A build that defines no web page or mail address gets empty texts, and the constructor then
// hides those rows.
#define VANTOR_WEB_PAGE ""
#endif
#ifndef VANTOR_MAIL
#define VANTOR_MAIL ""
#endif

namespace {

// The open data we ship and their licences, in the current language, one line each.
QString DataCredits() {
    return General(GeneralText::BoundariesCredit) + QStringLiteral(" (\u00a9 ") +
           General(GeneralText::OsmContributors) + QStringLiteral(").\n") + General(GeneralText::LandCredit) +
           "\n" + General(GeneralText::SeaBedCredit) + "\n" + General(GeneralText::PlacesCredit) + "\n" +
           General(GeneralText::CountriesCredit) + "\n" + General(GeneralText::ZoneRulesCredit);
}

// The label is styled to look like a link. The event filter routes its left-button releases to
// TAbout::eventFilter, which opens the matching target.
void MakeLink(QLabel* label, QObject* filter) {
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: #0645ad"));
    label->installEventFilter(filter);
}

} // namespace

std::string TAbout::WebPage() {
    return VANTOR_WEB_PAGE;
}

std::string TAbout::Mail() {
    return VANTOR_MAIL;
}

std::string TAbout::VersionLine() {
    return "Version: " + FileDateText(QCoreApplication::applicationFilePath().toStdString(), 0);
}

std::string TAbout::UrlLink(const std::string& text) {
    if (text.empty()) return {};
    const QString t = Q(text);
    if (t.startsWith("http://", Qt::CaseInsensitive) || t.startsWith("https://", Qt::CaseInsensitive))
        return text;
    return "http://" + text;
}

// A file without the key yields an empty text.
std::string TAbout::SettingsUrl(const std::string& settingsFile) {
    const TmyIniFile settings(settingsFile);
    return settings.ReadString("options", "url", "");
}

TAbout::TAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("TAbout");
    setWindowTitle(WordText(Word::About).remove(QStringLiteral("...")));
    auto* layout = new QVBoxLayout(this);
    auto add = [&](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        return label;
    };
    // QFont::pixelSize is -1 for a font sized in points, so the max always gives the maker's name
    // at least 18 pixels.
    Label1 = add("Label1", QStringLiteral("Qor"));
    QFont big = Label1->font();
    big.setBold(true);
    big.setPixelSize(std::max(18, big.pixelSize()));
    Label1->setFont(big);
    Label2 = add("Label2", WordText(Word::PresentsProgram));
    Label7 = add("Label7", Q(VersionLine()));
    Label4 = add("Label4", WordText(Word::NewsAndUpdates));
    Label3 = add("Label3", Q(WebPage()));
    Label6 = add("Label6", WordText(Word::MakerTrade));
    Label5 = add("Label5", Q(Mail()));
    // Label9 starts empty. ShowAbout sets the address after construction, and an empty Label9 does
    // nothing when clicked.
    Label9 = add("Label9", QString());
    Label8 = add("Label8", WordText(Word::ThankYou) + "\n\n" + DataCredits());
    Label3->setVisible(!WebPage().empty());
    Label4->setVisible(!WebPage().empty());
    Label5->setVisible(!Mail().empty());
    // Label9 is styled as a link even while empty, since its text arrives only later.
    for (QLabel* link : {Label3, Label5, Label9}) MakeLink(link, this);
    Button1 = new QPushButton(General(GeneralText::Ok), this);
    Button1->setObjectName("Button1");
    layout->addWidget(Button1, 0, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &TAbout::Button1Click);
    // The controls are scaled first so that adjustSize measures them at their final fonts.
    ScaleControlTree(this);
    adjustSize(); // the rows at their scaled fonts, no taller
}

void TAbout::Button1Click() {
    accept();
}

void TAbout::Label3Click() {
    if (!WebPage().empty()) OpenWebPage(WebPage());
}

void TAbout::Label5Click() {
    // Mail is sent only when an address was built in and MAPI is available; otherwise the click
    // does nothing.
    if (Mail().empty() || !MapiAvailable()) return;
    TsimpleMapi mail;
    mail.AddRecipient(Mail(), "Qor");
    mail.Subject = "Vantor";
    mail.SendMail(true);
}

void TAbout::Label9Click() {
    const std::string text = Label9->text().toStdString();
    if (!text.empty()) OpenWebPage(UrlLink(text));
}

// Only a left-button release on one of the three link labels acts. The event is always handed on
// to the base filter as well.
bool TAbout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label3) Label3Click();
        if (watched == Label5) Label5Click();
        if (watched == Label9) Label9Click();
    }
    return QDialog::eventFilter(watched, event);
}

// The box lives on the stack and exec blocks until it is closed.
void ShowAbout(QWidget* parent, const std::string& url) {
    TAbout box(parent);
    box.Label9->setText(Q(url));
    box.exec();
}
