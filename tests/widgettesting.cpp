/*
 * Helpers for widget tests: render a widget over a known colour, measure where it painted, and
 * send enter, leave and double-click events straight to a widget.
 */
#include "widgettesting.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

QImage renderOver(QWidget &widget, QWidget::RenderFlags flags)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // Filled first, so pixels the widget leaves unpainted keep underColour.
    image.fill(underColour);
    widget.render(&image, QPoint(), QRegion(), flags);
    return image;
}

QRect inkRect(const QImage &image, QRgb background)
{
    QRect ink;
    // Uniting an empty QRect with a pixel gives that pixel, so an image of pure background returns
    // an empty rect.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

int countPixels(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

void sendEnter(QWidget *widget)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(widget, &event);
}

void sendLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

void doubleClick(QWidget *widget, Qt::MouseButton button, QPoint pos)
{
    QTest::mousePress(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
    // Press and release come first, because the toolkit delivers a double click only after a
    // single one.
    QTest::mouseDClick(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
}
