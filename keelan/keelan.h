// keelan: deciphers a file written by the outside encoder (AES-256-CBC, chunked) into a fresh
// temporary file.
//
// Layout of an enciphered file: no header; the plaintext is cut into 256-byte pieces (the last
// may be shorter); each piece is enciphered with PKCS#7 padding as a message of its own, so a
// full piece becomes 272 bytes; the CBC chain runs on across pieces (one key and IV per file).
//
// Key material is configuration, never part of the library (see keelankey.h): KEELAN_KEY_FILE
// names a file holding the key (64 hex digits) and the IV (32 hex digits) on two lines, or
// KEELAN_KEY and KEELAN_IV hold them directly.
#pragma once

#if defined(_WIN32)
#define KEELAN_EXPORT __declspec(dllexport)
#else
#define KEELAN_EXPORT __attribute__((visibility("default")))
#endif

// Deciphers inPath into a new temporary file (created exclusively, mode 0600) and writes its
// name into outBuf, a caller-owned buffer of at least 260 characters. Returns outBuf.
// On failure (no key material, an input that is missing, not a regular file or shorter than
// one enciphered block, a chunk that does not decipher, a write error) no file is left behind
// and outBuf holds the empty string; a FIFO, a device or a folder fails at once, never waiting
// for input. The caller owns and deletes the temporary file. Deciphering is serialised across
// threads; the input is opened and checked before the lock is taken. outBuf == nullptr returns
// nullptr.
KEELAN_EXPORT char* DTF(const char* inPath, char* outBuf);
