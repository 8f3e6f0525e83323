// The signature check of a downloaded installer.
//
// Format: the appcast's "sparkle:dsaSignature" is the Base64 text (white space ignored) of a
// DER-encoded DSA signature (the ASN.1 SEQUENCE of r and s) made with SHA-1 as the signature's
// digest over the 20-byte SHA-1 digest of the file. The signer's side is, with OpenSSL's tools:
//     openssl dgst -sha1 -binary < FILE | openssl dgst -sha1 -sign dsa_priv.pem | openssl base64
// The public key is a PEM "PUBLIC KEY" block (SubjectPublicKeyInfo) of a DSA key; keys of any
// other type are refused.
//
// Backed by OpenSSL EVP. Safe on any thread; never throws.
#pragma once

#include <QByteArray>
#include <QString>

// True only when the signature of the file at path verifies against publicKeyPem. A missing or
// unreadable file, a key that is not a DSA public key, or a malformed signature gives false,
// with a short reason in *why when why is not null.
bool verifyDsaSignature(const QByteArray& publicKeyPem, const QString& path,
                        const QByteArray& base64Signature, QString* why = nullptr);

// True when pem holds a PEM "PUBLIC KEY" block of a DSA key.
bool isDsaPublicKeyPem(const QByteArray& pem);

// The SHA-1 digest of the file at path; empty when it cannot be read.
QByteArray fileSha1(const QString& path);
