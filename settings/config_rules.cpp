/*
 * Pure rules for the Configuration page's slider snap and control enables.
 */
#include "settings/config_rules.h"

// Integer division truncates toward zero: 2999 gives 2000, but -1500 gives -1000.
int SnapIntervalPos(int pos) {
    return pos / 1000 * 1000;
}

ConfigEnables ConfigControlEnables(int nFullScreenCheck, int nAutoCheck) {
    if (nFullScreenCheck != 1) {
        return ConfigEnables{false, false, false, false, false};
    }
    const bool timed = nAutoCheck == 1;
    return ConfigEnables{true, true, timed, timed, timed};
}
