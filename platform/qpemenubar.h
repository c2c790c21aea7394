#pragma once
#include <QMenuBar>

// The handheld's menu bar; a plain menu bar here.
class QPEMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit QPEMenuBar(QWidget* parent = nullptr) : QMenuBar(parent) {}
};
