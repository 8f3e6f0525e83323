// The start-up check of the stored account: reads the signed-in row of public.db's `user`
// table and asks the application service whether its login token is still valid, updating the
// row as the answer says. Runs on a background thread with that thread's own connection and
// request object; the caller applies the result to g_loginInfo on the GUI thread.
#pragma once

#include "foundation/process/logininfo.h"

#include <QString>

struct StoredLoginCheck {
    LoginInfo info;         // the record to publish (checkDone set)
    bool asked = false;     // the service was asked (a row with a login token was found)
    bool answered = false;  // ... and it answered (whatever its code)
};

// The first isLogin=1 row of dbPath's `user` table, verified when it has a zektoken.
StoredLoginCheck checkStoredLogin(const QString& dbPath, const QString& cloudAuth);
// Asks the service about info's account and updates its row in dbPath; the returned record is
// info with the outcome applied.
StoredLoginCheck verifyLogin(const QString& dbPath, const LoginInfo& info, const QString& cloudAuth);
