// The font chooser.
#include "ui/settings/FontChooser.h"

#include "foundation/Utilities.h"
#include "graphics/Canvas.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "ui/common/UiScaling.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// The row height stored on the list as its "itemHeight" property, or 24 when that property is not
// set.
int ItemHeight(const QWidget* list) {
    const QVariant h = list->property("itemHeight");
    return h.isValid() ? h.toInt() : 24;
}

// Every list row is drawn by the chooser's FontListDrawItem, with the selected state taken from
// the style option.
class FontItemDelegate : public QStyledItemDelegate {
public:
    FontItemDelegate(const TDlgFont3* chooser, QObject* parent)
        : QStyledItemDelegate(parent), chooser(chooser) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        chooser->FontListDrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width is the style's width plus the 58-pixel sample strip. The height is the chooser
        // list's item height, the same for every row.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 58,
                     ItemHeight(chooser->FontList));
    }

private:
    const TDlgFont3* chooser;
};

// The closed box draws its chosen entry as the list does.
class FontCombo : public QComboBox {
public:
    FontCombo(TDlgFont3* chooser) : QComboBox(chooser), chooser(chooser) {}
    // Four pixels taller than one row, which is the same height resizeEvent gives the box.
    QSize sizeHint() const override { return QSize(QComboBox::sizeHint().width(), ItemHeight(this) + 4); }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The text is cleared so the style draws only the frame and arrow. The chosen entry is
        // then drawn into the edit field, clipped to it.
        option.currentText.clear();
        p.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // With no current entry, as with an empty list, the field stays blank.
        if (currentIndex() >= 0) {
            p.setClipRect(field);
            chooser->FontListDrawItem(p, currentIndex(), field, false);
        }
    }

private:
    TDlgFont3* chooser;
};

} // namespace

TDlgFont3::TDlgFont3(QWidget* parent) : TframeBase(parent) {
    setObjectName("TDlgFont3");
    resize(270, 52);
    Label1 = new QLabel(General(GeneralText::Font), this);
    Label1->setObjectName("Label1");
    FontList = new FontCombo(this);
    FontList->setObjectName("FontList");
    // Room for the 14-point samples at the interface scale.
    FontList->setProperty(ItemHeightProperty, Scaled(24));
    // The delegate is parented to the list, so it lives as long as the list does.
    FontList->setItemDelegate(new FontItemDelegate(this, FontList));
    FontList->addItems(QFontDatabase::families());
    FontList->setCurrentIndex(0);
    // activated fires only on the user's choice, so the setCurrentIndex call in SelectFont never
    // reaches FontListChange or OnFontChange.
    connect(FontList, &QComboBox::activated, this, &TDlgFont3::FontListChange);
    // Lays out the label and the list once at the initial size; the event argument is not used.
    resizeEvent(nullptr);
}

void TDlgFont3::resizeEvent(QResizeEvent*) {
    const int labelHeight = Label1->sizeHint().height();
    Label1->setGeometry(0, 0, width(), labelHeight);
    // The list sits two pixels below the label and takes the frame's full width.
    FontList->setGeometry(0, labelHeight + 2, width(), ItemHeight(FontList) + 4);
}

void TDlgFont3::Relabel() {
    Label1->setText(General(GeneralText::Font));
}

void TDlgFont3::SelectFont(const std::string& name) {
    ChosenFont = name;
    const QString wanted = QString::fromStdString(name);
    // An exact, case-sensitive match is tried first. Example: with "Arial" installed, "arial"
    // fails the exact match but passes the case-insensitive test below. No mapping is then tried
    // and the current entry stays, while ChosenFont still becomes "arial".
    int index = FontList->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A name that differs from an installed family only in letter case chooses nothing.
    if (index < 0 && FontList->findText(wanted, Qt::MatchFixedString) < 0) {
        // The family the font system serves for the name, unless it is what it serves for any unknown name.
        const QString mapped = QFontInfo(QFont(wanted)).family();
        // Both families are looked up anew on every call.
        const QString fallback = QFontInfo(QFont(QStringLiteral("no such family 7f3e"))).family();
        // The mapped family must itself be listed under its exact name, or nothing is chosen.
        if (mapped != fallback) index = FontList->findText(mapped, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    // When no entry is found, ChosenFont holds the new name while the list still shows the old
    // choice.
    if (index >= 0) FontList->setCurrentIndex(index);
}

void TDlgFont3::FontListChange() {
    // The list's text is taken as it is, so after a user choice ChosenFont names a listed family.
    ChosenFont = FontList->currentText().toStdString();
    if (OnFontChange) OnFontChange(this);
}

void TDlgFont3::FontListDrawItem(QPainter& p, int index, const QRect& r, bool selected) const {
    // The painter's state is saved and restored, so the caller's pen, font and clip are kept.
    p.save();
    p.fillRect(QRect(r.left(), r.top(), 58, r.height()), Qt::white);
    const QRect rest(r.left() + 58, r.top(), std::max(0, r.width() - 58), r.height());
    // The selection colour comes from the program's palette and the normal one from the list's own
    // palette.
    p.fillRect(rest, selected ? ToQColor(Palette.selection) : FontList->palette().base().color());
    const QString family = FontList->itemText(index);
    p.setFont(FontList->font());
    p.setPen(FontList->palette().text().color());
    // The family name is drawn in the list's own font, 65 pixels in and 8 pixels down.
    p.drawText(QRect(r.left() + 65, r.top() + 8, std::max(0, r.width() - 65), r.height()),
               Qt::AlignLeft | Qt::AlignTop, family);
    QFont sample(family);
    sample.setPointSize(14);
    p.setFont(sample);
    p.setPen(Qt::black);
    // The sample stays inside the strip: it starts 7 pixels in and is 51 pixels wide, so it ends
    // at the strip's 58-pixel edge.
    p.drawText(QRect(r.left() + 7, r.top() + 2, 51, r.height()), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Abc"));
    p.restore();
}
