#include "app/about_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "app/dialog_units.h"
#include "app/program_icon.h"
#include "app/ui_text.h"

#ifndef ZELM_VERSION_TEXT
#define ZELM_VERSION_TEXT "unknown"
#endif

namespace zelm {
namespace {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);  // owned by the dialog
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A text line at its template place, widened where the font needs more room
// than the template gave, so that no text is cut off.
void place(QLabel* label, QRect rect) {
    const QSize needed = label->sizeHint();
    rect.setWidth(std::max(rect.width(), needed.width()));
    rect.setHeight(std::max(rect.height(), needed.height()));
    label->setGeometry(rect);
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QCoreApplication::translate("AboutDialog", "ZELMのﾊﾞｰｼﾞｮﾝ情報"));
    setFont(dialogFont());
    const DialogUnits units(font());
    setFixedSize(units.size(203, 57));

    // The icon is drawn at its own size from the template's top left corner.
    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(32, 32));
    icon->setGeometry(QRect(units.x(11), units.y(17), 32, 32));

    versionLabel_ = plainLabel(QStringLiteral("ZELM Version 1.13"), this);
    place(versionLabel_, units.rect(40, 10, 60, 8));

    buildLabel_ = plainLabel(
        QStringLiteral("Build %1, Qt %2").arg(QStringLiteral(ZELM_VERSION_TEXT), QString::fromLatin1(qVersion())),
        this);
    place(buildLabel_, units.rect(40, 25, 102, 8));

    okButton_ = new QPushButton(QCoreApplication::translate("AboutDialog", "OK"), this);
    okButton_->setGeometry(units.rect(151, 17, 38, 15));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zelm
