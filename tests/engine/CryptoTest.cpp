/*
 * Checks the Base64 and XXTEA functions against known vectors, by round trips, and with input they
 * have to refuse. The functions hand back a malloc'ed buffer through a pointer and a length, and
 * whoever receives it here frees it with std::free. Two helpers wrap the encoding directions into
 * strings, while decoding is called directly so that the pointer and length can be checked too.
 * The random data comes from fixed seeds, so a failure repeats.
 */
#include "Crypto.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

using namespace cocos2d;

namespace {

// The pointer is borrowed from the string. A temporary is fine as an argument, since it lives
// until the end of the full expression, but the result must not be kept beyond that.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string encrypt(const std::string& plain, const std::string& key)
{
    xxtea_long length = 0;
    unsigned char* out = xxtea_encrypt(bytes(plain), plain.size(), bytes(key), key.size(), &length);
    // The length is passed on because cipher text may contain zero bytes. A refusal turns into an
    // empty string.
    std::string result = out ? std::string(reinterpret_cast<char*>(out), length) : std::string();
    std::free(out);
    return result;
}

std::string toBase64(const std::string& data)
{
    char* text = nullptr;
    int length = base64Encode(bytes(data), data.size(), &text);
    std::string result(text, static_cast<size_t>(length));
    EXPECT_EQ(text[length], '\0');
    std::free(text);
    return result;
}

TEST(Crypto, Base64KnownVectorsAndRejects)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.second);
        EXPECT_EQ(toBase64(v.first), v.second);
        // Empty data encodes to empty text, but decoding empty text counts as an error, as the
        // list of bad inputs below shows.
        if (v.first.empty())
            continue;
        unsigned char* out = nullptr;
        int length = base64Decode(bytes(v.second), v.second.size(), &out);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), v.first);
        std::free(out);
    }

    // Covers lengths that aren't a multiple of four, too much padding, padding followed by more
    // data, and characters outside the alphabet, a space among them.
    for (std::string bad : {"", "Zg=", "Zg", "Z===", "Zm9v!A==", "Zg==Zg==", "ab=c", "Zm 9"}) {
        SCOPED_TRACE(bad);
        // Starts as some non-null pointer, so finding null afterwards proves that the decoder
        // wrote it. It is never read through.
        unsigned char* out = reinterpret_cast<unsigned char*>(&bad);
        EXPECT_EQ(base64Decode(bytes(bad), bad.size(), &out), 0);
        EXPECT_EQ(out, nullptr);
    }
}

TEST(Crypto, XxteaMatchesThePublishedVector)
{
    // Published for the common XXTEA byte format (length in the last word,
    // key padded to 16 bytes).
    std::string plain = "Hello World! \xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\xad\xe5\x9b\xbd"
                        "\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3\xef\xbc\x81";
    // The text has 39 bytes; padded to 40 and with 4 for the length it makes 44 bytes, which are
    // 60 characters in Base64.
    EXPECT_EQ(toBase64(encrypt(plain, "1234567890")),
              "D4t0rVXUDl3bnWdERhqJmFIanfn/6zAxAY9jD6n9MSMQNoD8TOS4rHHcGuE=");
}

TEST(Crypto, XxteaRoundTripsEveryLengthAndIsDeterministic)
{
    const std::string key = "0xB7";
    std::mt19937 random(7);
    // Lengths 1 to 40 meet each remainder modulo 4 ten times, so every amount of padding is tried.
    for (size_t length = 1; length <= 40; ++length) {
        std::string plain(length, '\0');
        for (char& c : plain)
            c = static_cast<char>(random());
        std::string cipher = encrypt(plain, key);
        SCOPED_TRACE(length);
        EXPECT_EQ(cipher.size() % 4, 0u);
        EXPECT_EQ(encrypt(plain, key), cipher);
        EXPECT_NE(cipher.substr(0, plain.size()), plain);

        xxtea_long outLength = 0;
        unsigned char* out = xxtea_decrypt(bytes(cipher), cipher.size(), bytes(key), key.size(), &outLength);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), outLength), plain);
        EXPECT_EQ(out[outLength], 0); // usable as text up to its end
        std::free(out);

        // The wrong key does not give the text back.
        out = xxtea_decrypt(bytes(cipher), cipher.size(), bytes(std::string("0xB8")), 4, &outLength);
        // A wrong key normally garbles the length word, which leads to a refusal. If the length
        // happens to fit, the text must still differ.
        EXPECT_TRUE(out == nullptr || std::string(reinterpret_cast<char*>(out), outLength) != plain);
        std::free(out);
    }
}

TEST(Crypto, XxteaRefusesWhatDoesNotFit)
{
    const std::string key = "0xB7";
    // Not 0 at the start, so that the check below proves the function has set it.
    xxtea_long length = 99;
    EXPECT_EQ(xxtea_encrypt(bytes(std::string("x")), 0, bytes(key), 4, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(xxtea_encrypt(bytes(std::string("x")), 1, bytes(key), 0, &length), nullptr);

    std::mt19937 random(11);
    int accepted = 0;
    // 0, 3, 7, 9 and 13 aren't a positive number of whole words, and 4 is a single word. The
    // others have a valid size and can be refused only for what they decrypt to; 64 is repeated
    // for more tries.
    for (size_t size : {0, 3, 4, 7, 9, 13, 8, 12, 16, 64, 64, 64, 64}) {
        std::string garbage(size, '\0');
        for (char& c : garbage)
            c = static_cast<char>(random());
        length = 99;
        unsigned char* out = xxtea_decrypt(bytes(garbage), garbage.size(), bytes(key), 4, &length);
        accepted += out != nullptr;
        if (!out) {
            EXPECT_EQ(length, 0u);
        }
        std::free(out);
    }
    EXPECT_EQ(accepted, 0);
}

} // namespace
