/*
 * Compares calendar numbers, not elapsed days; a null lastCheck gives 0, which matches no valid
 * today.
 */
#include "shell/update/updatepace.h"

bool updateCheckDue(int pace, const QDate& lastCheck, const QDate& today) {
    switch (pace) {
    case 0:
        return false;
    case 2:
        return today.weekNumber() != lastCheck.weekNumber();
    case 3:
        return today.month() != lastCheck.month();
    default:
        return true;
    }
}
