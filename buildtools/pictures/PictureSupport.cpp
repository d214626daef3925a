#include "buildtools/pictures/PictureSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWidget>

void SavePicture(QWidget* window, const QString& folder, const QString& name) {
    QCoreApplication::processEvents();
    const QImage content = window->grab().toImage();
    const int bar = 26;
    QImage picture(content.width() + 2, content.height() + bar + 1, QImage::Format_RGB32);
    picture.fill(QColor(0x5a, 0x5f, 0x66));
    QPainter painter(&picture);
    painter.drawImage(1, bar, content);
    painter.setPen(Qt::white);
    QFont font = window->font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(10, 0, picture.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    painter.end();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!picture.save(path, "PNG")) throw PictureError("cannot write " + path.toStdString());
}

void WaitFor(const QString& step, const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) throw PictureError("timed out: " + step.toStdString());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
}
