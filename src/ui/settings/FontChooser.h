// The font chooser: a drop-down list of the installed font families, each entry with a sample.
#pragma once

#include "ui/common/Frame.h"

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPainter;
class QStyleOptionViewItem;

class TDlgFont3 : public TframeBase {
    Q_OBJECT
public:
    using Event = std::function<void(TDlgFont3*)>;

    explicit TDlgFont3(QWidget* parent = nullptr);

    QComboBox* FontList = nullptr; // its items are 24 pixels high (property "itemHeight")
    QLabel* Label1 = nullptr;
    std::string ChosenFont;
    Event OnFontChange;

    // ChosenFont = name; the entry of that exact name is chosen; a name that fontconfig maps to an installed
    // family (other than its fallback for unknown names) chooses that family; otherwise the choice stays.
    void SelectFont(const std::string& name);
    // The caption in the current language.
    void Relabel() override;
    // Draws one entry: a white sample strip of 58 pixels with "Abc" in the entry's font, then the name on
    // the normal or the selection colour.
    void FontListDrawItem(QPainter& painter, int index, const QRect& rect, bool selected) const;

public slots:
    // On the user's choice: ChosenFont = the list's text; OnFontChange.
    void FontListChange();

protected:
    void resizeEvent(QResizeEvent*) override;
};
