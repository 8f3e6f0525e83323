/*
 * Checks DTF from outside: a small encoder built on OpenSSL produces enciphered files, DTF
 * deciphers them, and the result is compared with the original bytes. The fixture sets the key
 * variables before each of its tests, so a test may change them freely, and it keeps input files
 * in a temporary folder of its own. Files that DTF creates belong to the caller, so the tests
 * unlink them. The last test looks at the symbols the library exports instead of at deciphering.
 */
#include "keelan.h"
#include "tempfolder.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char* kIvHex = "f0e0d0c0b0a090807060504030201000";

// Reads two digits per byte; a lone digit at the end would be ignored.
std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The outside encoder's layout: 256-byte pieces, each padded on its own, one CBC chain.
std::string encipher(const std::string& plain) {
    const auto key = fromHex(kKeyHex);
    std::vector<unsigned char> chain = fromHex(kIvHex);
    std::string out;
    for (size_t at = 0; at < plain.size(); at += 256) {
        // For 296 bytes the pieces are 256 and then 40.
        const int n = int(std::min<size_t>(256, plain.size() - at));
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        // Padding always adds 1 to 16 bytes, so a 256-byte piece fills 272 of these 288.
        unsigned char buf[256 + 32];
        int u = 0, f = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), chain.data());
        EVP_EncryptUpdate(ctx, buf, &u, reinterpret_cast<const unsigned char*>(plain.data() + at), n);
        EVP_EncryptFinal_ex(ctx, buf + u, &f);
        EVP_CIPHER_CTX_free(ctx);
        out.append(reinterpret_cast<char*>(buf), size_t(u + f));
        // Must follow the append's piece exactly: the last 16 ciphertext bytes become the next IV,
        // as the decoder expects.
        chain.assign(buf + u + f - 16, buf + u + f);
    }
    return out;
}

// Gives 7, 138, 13 and so on. As 131 is odd, every run of 256 bytes holds each byte value once,
// zero included, so text-mode or string-length mistakes would show.
std::string plaintext(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char((i * 131 + 7) & 0xFF);
    return s;
}

// A file that cannot be opened reads as an empty string, so callers check the name first.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Keelan : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KEELAN_KEY", kKeyHex, 1);
        setenv("KEELAN_IV", kIvHex, 1);
        unsetenv("KEELAN_KEY_FILE");
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string decode(const std::string& path) {
        // The starting text shows that DTF really wrote the buffer on failure; the comparison
        // below is of pointers, since DTF must return the buffer it was given.
        char out[260] = "unchanged";
        EXPECT_EQ(DTF(path.c_str(), out), out);
        return out;
    }
    testsupport::TempFolder m_dir{"keelantest"};
};

} // namespace

TEST_F(Keelan, RoundTripsEveryChunkShape) {
    // Whole pieces, the 272 + 48 case, a short single piece, an exact block.
    for (size_t n : {size_t(256), size_t(512), size_t(768), size_t(296), size_t(40), size_t(16),
                     size_t(1000)}) {
        // 256, 512 and 768 end on a chunk boundary, so the decoder finishes on an empty read; the
        // others finish on a short chunk. 16 bytes become 32, because an exact block gains a whole
        // block of padding.
        const std::string plain = plaintext(n);
        const std::string cipher = encipher(plain);
        if (n == 296) {
            EXPECT_EQ(cipher.size(), 272u + 48u);
        }
        const std::string name = decode(write("in" + std::to_string(n), cipher));
        ASSERT_FALSE(name.empty()) << n;
        EXPECT_EQ(readAll(name), plain) << n;
        struct stat st {};
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u); // created exclusively for this user
        unlink(name.c_str());
    }
}

TEST_F(Keelan, FailuresLeaveNoFileAndAnEmptyName) {
    // 600 bytes are cut into 256, 256 and 88, giving 272 + 272 + 96 = 640 ciphertext bytes.
    const std::string good = encipher(plaintext(600));
    std::string corrupt = good;
    // Byte 250 lies in the block before the padding block, and CBC carries the flip into the same
    // position there: a padding byte of 0x10 becomes 0x4A. The first chunk has been written by
    // then, so the partial file has to be removed.
    corrupt[272 + 250] ^= 0x5A; // flips the second chunk's padding block: it no longer checks
    // Leaves 91 bytes in the third chunk, which is not a multiple of 16.
    std::string truncated = good.substr(0, good.size() - 5);

    EXPECT_EQ(decode(m_dir / "missing.bin"), "");
    EXPECT_EQ(decode(write("corrupt", corrupt)), "");
    EXPECT_EQ(decode(write("truncated", truncated)), "");

    unsetenv("KEELAN_KEY");
    EXPECT_EQ(decode(write("nokey", good)), ""); // no key material configured
    setenv("KEELAN_KEY", "abcd", 1);
    EXPECT_EQ(decode(write("shortkey", good)), "");

    EXPECT_EQ(DTF("whatever", nullptr), nullptr);
}

// Inputs that hold no enciphered data, or are no file at all, fail at once and leave nothing.
TEST_F(Keelan, NonFilesAndTooShortInputsFailAtOnce) {
    // Temporary files get a folder of their own, so the rmdir at the end can tell whether one was
    // left.
    const std::string outDir = m_dir / "out";
    ASSERT_EQ(mkdir(outDir.c_str(), 0700), 0);
    setenv("TMPDIR", outDir.c_str(), 1);
    const std::string fifo = m_dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = m_dir / "folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // 15 bytes is one short of the smallest accepted input.
    const std::string inputs[] = {fifo, folder, "/dev/null", write("empty", ""),
                                  write("short", std::string(15, 'x'))};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        // A call that blocks is released by a writer on the FIFO, so the test ends either way.
        auto done = std::make_shared<std::promise<std::string>>();
        std::future<std::string> result = done->get_future();
        // The thread is detached and may outlast this iteration, so it holds copies of the path
        // and of the shared promise instead of references to locals.
        std::thread([input, done] {
            char out[260] = "unchanged";
            DTF(input.c_str(), out);
            done->set_value(out);
        }).detach();
        // Far above any machine's need: a call that returns at all returns within it.
        if (result.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
            ADD_FAILURE() << "DTF waited for input";
            close(open(fifo.c_str(), O_WRONLY));
        }
        EXPECT_EQ(result.get(), "");
    }
    // An ordinary input still deciphers into the same folder, and nothing else is left there.
    const std::string plain = plaintext(300);
    const std::string name = decode(write("good", encipher(plain)));
    EXPECT_EQ(readAll(name), plain);
    unlink(name.c_str());
    // rmdir succeeds only on an empty folder.
    EXPECT_EQ(rmdir(outDir.c_str()), 0) << "a temporary file was left behind";
    // SetUp does not reset TMPDIR, so it is cleared here for later tests.
    unsetenv("TMPDIR");
}

TEST_F(Keelan, KeyFileTakesPrecedence) {
    const std::string keyFile = write("key.txt", std::string(kKeyHex) + "\n" + kIvHex + "\n");
    // With both variables gone, only the file can supply the key and IV.
    unsetenv("KEELAN_KEY");
    unsetenv("KEELAN_IV");
    setenv("KEELAN_KEY_FILE", keyFile.c_str(), 1);
    const std::string plain = plaintext(300);
    const std::string name = decode(write("in", encipher(plain)));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(readAll(name), plain);
    unlink(name.c_str());
}

TEST_F(Keelan, ConcurrentCallsGetTheirOwnFiles) {
    // Different lengths and contents make a mix-up between the two calls visible.
    const std::string plainA = plaintext(2000), plainB = plaintext(900);
    const std::string a = write("a", encipher(plainA)), b = write("b", encipher(plainB));
    std::string nameA, nameB;
    std::thread t1([&] { nameA = decode(a); });
    std::thread t2([&] { nameB = decode(b); });
    // The names are written by the threads, so they are read only after both joins.
    t1.join();
    t2.join();
    ASSERT_FALSE(nameA.empty());
    ASSERT_FALSE(nameB.empty());
    EXPECT_NE(nameA, nameB);
    EXPECT_EQ(readAll(nameA), plainA);
    EXPECT_EQ(readAll(nameB), plainB);
    unlink(nameA.c_str());
    unlink(nameB.c_str());
}

TEST(KeelanExport, OnlyTheDecoratedNameIsExported) {
    void* self = dlopen(nullptr, RTLD_NOW);
    // This is the Itanium C++ ABI name of DTF(const char*, char*). The plain name would appear
    // only with C linkage, and loadKeelanKey carries no export mark, so neither may be found.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "_Z3DTFPKcPc"), nullptr);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "DTF"), nullptr);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "_Z13loadKeelanKeyR9KeelanKey"), nullptr);
    dlclose(self);
}
