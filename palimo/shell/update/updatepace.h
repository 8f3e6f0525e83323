// The pace of the own update check ("UPDATE/CHECK_UPDATE_TIME"): 0 never, 1 every day, 2 every
// week, 3 every month. Pure function; safe on any thread.
#pragma once

#include <QDate>

// Whether the check runs today given the day of the last parsed check (null when none). Week
// and month are compared without the year: a check in week 12 of last year counts as this
// year's week 12. Pace 1 and unknown paces always run.
bool updateCheckDue(int pace, const QDate& lastCheck, const QDate& today);
