#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

// What lies under a widget rendered without a background: any pixel of this colour was left
// alone by the widget's painting.
constexpr QRgb underColour = 0xffff00ff;

// The widget's painting over underColour, with or without its children.
QImage renderOver(QWidget &widget, QWidget::RenderFlags flags);

// Bounding box of the pixels that differ from the background.
QRect inkRect(const QImage &image, QRgb background);

int countPixels(const QImage &image, QRgb colour);

void sendEnter(QWidget *widget);
void sendLeave(QWidget *widget);

// The sequence the toolkit delivers for a double click.
void doubleClick(QWidget *widget, Qt::MouseButton button, QPoint pos);
