#include "ui/controls/SteadyScrollBar.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SteadyScrollBar::Look SteadyScrollBar::CurrentLook() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

bool SteadyScrollBar::event(QEvent* event)
{
    switch (event->type()) {
    // What changes the picture besides the handle: the pointer over it, a
    // press, the state, the palette, the style and the size.
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Resize:
    case QEvent::Show:
        pictureStale_ = true;
        break;
    default:
        break;
    }
    return QScrollBar::event(event);
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    if (change != SliderRangeChange && change != SliderValueChange && change != SliderStepsChange) {
        pictureStale_ = true;
        QScrollBar::sliderChange(change);
        return;
    }
    // A view that grows changes the range and then the value; in between the
    // handle stands elsewhere. Only where it ends up counts.
    if (lookCheckPending_)
        return;
    lookCheckPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            lookCheckPending_ = false;
            if (CurrentLook() == painted_)
                return;
            pictureStale_ = true;
            QScrollBar::sliderChange(SliderValueChange);
        },
        Qt::QueuedConnection);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event)
{
    if (!rendering_ && !pictureStale_ && picture_.deviceIndependentSize() == QSizeF(size()) &&
        picture_.devicePixelRatio() == devicePixelRatioF()) {
        QPainter(this).drawPixmap(0, 0, picture_);
        return;
    }
    QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
    QScrollBar::paintEvent(event);
    if (rendering_)
        return;
    painted_ = CurrentLook();
    // The picture is taken outside painting, from the bar as it is then.
    if (picturePending_)
        return;
    picturePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            picturePending_ = false;
            if (!isVisible())
                return;
            rendering_ = true;
            picture_ = grab();
            rendering_ = false;
            pictureStale_ = false;
        },
        Qt::QueuedConnection);
}
