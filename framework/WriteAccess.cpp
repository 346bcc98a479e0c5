/*
 * Tells whether the server's connection takes changes and words the messages for when it does not.
 * VORA_CANWRITE is the gate to call before a writing operation: it asks VORA_TAKESWRITES and shows
 * a box only on refusal.
 */
#include "framework/WriteAccess.h"

#include <QDir>

#include "framework/Vora.h"
#include "support/Messages.h"

bool VORA_TAKESWRITES(const VORA* server) {
    // The order matters: the server and its connection are tested for null before the connection
    // is asked.
    return server && server->_oDbConnection_ && server->_oDbConnection_->takesWrites();
}

QString catalogueLocation(const VORA* server) {
    if (!server) {
        return QString();
    }
    if (server->_cMotor_ == QLatin1String("SQLITE")) {
        // An empty path stands for the current directory, so the user still sees a full file name.
        return QDir::toNativeSeparators(
            QDir(server->_cPath_.isEmpty() ? QStringLiteral(".") : server->_cPath_)
                .absoluteFilePath(server->_cFileName_));
    }
    return server->_cDataBase_ + QStringLiteral(" on ") + server->_cHostnameServer_;
}

void VORA_SAYREADONLY(const VORA* server) {
    platform::MsgInfo(QStringLiteral("The catalogue ") + catalogueLocation(server) +
                          QStringLiteral(" is read-only: you may browse and print it, but "
                                         "Insert, Edit, Delete and Populate cannot change it."),
                      QStringLiteral("Read-only catalogue"));
}

bool VORA_CANWRITE(const VORA* server, const QString& operation) {
    if (VORA_TAKESWRITES(server)) {
        return true;
    }
    platform::MsgExclamation(operation + QStringLiteral(" is not possible: the catalogue ") +
                                 catalogueLocation(server) +
                                 QStringLiteral(" is read-only (no permission to write it)."),
                             QStringLiteral("Read-only catalogue"));
    return false;
}
