#pragma once
// The About box: the icon, the version line, the build line and OK.

#include <QDialog>

class QLabel;
class QPushButton;

namespace zelm {

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return versionLabel_; }
    QLabel* buildLabel() const { return buildLabel_; }
    QPushButton* okButton() const { return okButton_; }

private:
    QLabel* versionLabel_;
    QLabel* buildLabel_;
    QPushButton* okButton_;
};

}  // namespace zelm
