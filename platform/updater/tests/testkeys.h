// Key pairs and signatures made by the tests themselves (the project's private key never enters
// the repository).
#pragma once

#include <QByteArray>
#include <QString>

struct TestKeyPair {
    QByteArray publicPem;
    QByteArray privatePem;
};

// A fresh 1024-bit DSA key pair (or RSA, for the refusal cases).
TestKeyPair makeDsaKeyPair();
TestKeyPair makeRsaKeyPair();

// The update server's signature of data: Base64 of DSA-with-SHA-1 over SHA-1(data).
QByteArray signForAppcast(const TestKeyPair& key, const QByteArray& data);
