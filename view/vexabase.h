#pragma once
#include "view/qbookbrowser.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

// Layout of the search view: the hit list beside the content browser.
class VexaBase : public QWidget {
    Q_OBJECT
public:
    explicit VexaBase(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {})
        : QWidget(parent, f) {
        setObjectName(QString::fromLatin1(name ? name : "Vexa"));
        resize(640, 480);
        setWindowTitle(QStringLiteral("Vexa"));
        topLayout = new QVBoxLayout(this);
        topLayout->setContentsMargins(0, 0, 0, 0);
        topLayout->setSpacing(0);
        contentLayout = new QHBoxLayout;
        contentLayout->setContentsMargins(0, 0, 0, 0);
        contentLayout->setSpacing(2);
        EntryList = new QListWidget(this);
        EntryList->setObjectName(QStringLiteral("EntryList"));
        ContentBrowser = new QBookBrowser(this);
        ContentBrowser->setObjectName(QStringLiteral("ContentBrowser"));
        contentLayout->addWidget(EntryList);
        contentLayout->addWidget(ContentBrowser);
        topLayout->addLayout(contentLayout);
    }

    QVBoxLayout* topLayout;
    QHBoxLayout* contentLayout;
    QListWidget* EntryList;
    QBookBrowser* ContentBrowser;
};
