// LoginInfo: the signed-in account of the maker's service, kept process-wide in g_loginInfo
// (processstate.h) and mirrored by the `user` table. A plain value record.
#pragma once

#include <QString>

struct LoginInfo {
    int uid = 0;            // account id; 0 when nobody is signed in
    QString username;
    QString token;          // account token of the login service
    QString zektoken;       // the login token that service requests carry as "zektoken"
    int isValid = 0;        // 1 while the service has confirmed the account
    int isLogin = 0;        // 1 while the account is signed in
    bool checkDone = false; // the start-up check of the stored account has finished
};
