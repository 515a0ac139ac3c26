// The interface's side of the foundation: message boxes for ShowAppMessage and widget visibility by a set.
#include "ui/common/AppMessageBox.h"

#include "foundation/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

void InstallAppMessageBox() {
    SetAppMessageHandler([](const std::string& text, const std::string& caption) {
        QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    });
}

void SetVisibleFromSet(QWidget* control, int index, const std::bitset<256>& set) {
    if (control == nullptr) return;
    control->setVisible(index >= 0 && index < 256 && set.test(static_cast<std::size_t>(index)));
}
