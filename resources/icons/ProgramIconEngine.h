#pragma once

#include <QIconEngine>
#include <QSize>
#include <QString>

// Draws one SVG resource as an icon. Pixmaps are rendered at exactly the
// device size asked for, so icons stay crisp at any device pixel ratio, and are
// kept in the global pixmap cache because live rows repaint four times a second.
class ProgramIconEngine final : public QIconEngine
{
public:
    ProgramIconEngine(QString resourcePath, QSize naturalSize);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QString resourcePath;
    QSize naturalSize;
};
