#pragma once
// The dialogs are laid out in dialog units, measured from the dialog's font,
// so that their proportions follow the font the machine has.

#include <QFont>
#include <QRect>
#include <QSize>

namespace zelm {

// The dialogs' font: "ＭＳ Ｐゴシック" at 9 points where it is installed, else a
// Japanese sans-serif (the set-up installs one), else the system's sans-serif.
QFont dialogFont();

// Dialog units to pixels for one font: x counts quarters of the average
// character width (taken over the 52 letters), y eighths of the line height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int baseWidth() const { return baseWidth_; }
    int baseHeight() const { return baseHeight_; }
    int x(int units) const;
    int y(int units) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }
    QRect rect(int left, int top, int width, int height) const {
        return {x(left), y(top), x(width), y(height)};
    }

private:
    int baseWidth_;
    int baseHeight_;
};

}  // namespace zelm
