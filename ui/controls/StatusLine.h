#pragma once

#include <QString>
#include <QWidget>

// A line of text that changes several times a second, such as a count at the
// foot of a window. A label asks its window to lay itself out again whenever
// its text changes; this line is always one text line high and only repaints
// itself. A text longer than the line is cut with an ellipsis.
class StatusLine : public QWidget
{
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& Text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
