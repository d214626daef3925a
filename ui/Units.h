#pragma once
#include <QWidget>

// A window's unit by its name (the widget's objectName); nullptr when there is none of that type.
template <class T>
T* Unit(const QWidget* window, const char* name) {
    return window ? window->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

// Gives a new unit its name and returns it, for building windows in one expression per unit.
template <class T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}
