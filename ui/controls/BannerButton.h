#pragma once

#include <QAbstractButton>
#include <QIcon>

// A small icon button that lies on the main window's banner: only its light
// icon shows on the banner's picture, with a translucent light plate under
// it while the pointer is over it and a brighter one while it is pressed.
// Clicks arrive as clicked(); the tool tip says what it opens.
class BannerButton : public QAbstractButton
{
    Q_OBJECT

public:
    BannerButton(int iconId, const QString& toolTip, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovering_ = false;
};
