#pragma once

// Before the first start() of a PrivateMariaDb: its files live in this folder
// and stay there when it stops, so the next process starts on the same data
// (a benchmark's large catalogue is loaded once).  For every server of the
// process; the tests' servers keep using temporary folders.

#include <QString>

void keepPrivateMariaDbIn(const QString& folder);
