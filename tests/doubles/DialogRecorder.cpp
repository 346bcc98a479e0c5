/*
 * Each request is stored together with the answer it gets, taken off the front of the script or
 * empty once none is left.
 */
#include "tests/doubles/DialogRecorder.h"

namespace platform {

QString DialogRecorder::answer(const DialogRequest& request) {
    Entry entry{.kind = request.kind,
                .title = request.title,
                .filters = request.filters,
                .startFolder = request.startFolder,
                .answer = answers_.isEmpty() ? QString() : answers_.takeFirst()};
    entries_.append(entry);
    return entry.answer;
}

}  // namespace platform
