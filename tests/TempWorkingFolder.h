#pragma once

// The working folder moved to a fresh temporary folder for the life of the
// object, with no server object before or after: the catalogue is declared
// in the working folder, so each test gets a file of its own.

#include <QDir>
#include <QTemporaryDir>

#include "framework/Vora.h"

class TempWorkingFolder {
public:
    TempWorkingFolder() : saved_(QDir::currentPath()) {
        QDir::setCurrent(dir_.path());
        vora::resetServer();
    }
    ~TempWorkingFolder() {
        vora::resetServer();
        QDir::setCurrent(saved_);
    }
    TempWorkingFolder(const TempWorkingFolder&) = delete;
    TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString saved_;
};
