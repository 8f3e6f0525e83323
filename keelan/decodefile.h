// The chunked AES-256-CBC decoder behind DTF.
#pragma once

#include "keelankey.h"

#include <cstdio>

class CEnDecode {
public:
    virtual ~CEnDecode() = default;
};

class CDecodeFile : public CEnDecode {
public:
    static constexpr int kPieceSize = 256; // plaintext bytes per piece
    static constexpr int kChunkSize = 272; // ciphertext bytes of a full piece
    static constexpr int kBlockSize = 16;  // the shortest enciphered file

    explicit CDecodeFile(const KeelanKey& key) : m_key(key) {}

    // Deciphers every chunk of `in` into `out`. False on a read or write error, an input without
    // a single chunk, or a chunk whose padding does not check (wrong key, damaged data,
    // truncated file).
    bool decode(FILE* in, FILE* out) const;

private:
    KeelanKey m_key;
};
