/*
 * Turns byte strings into XXTEA cipher text and back, and bytes into Base64 text and back; the two
 * pairs share no state. Encryption packs the bytes into 32-bit words, appends the plain length as
 * a last word, scrambles the words in place and unpacks them. Decryption takes the same path
 * backwards, then checks the recovered length before it hands anything out. Bad input and a failed
 * malloc end alike, with a null buffer and a length of 0.
 */
#include "Crypto.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace cocos2d {

namespace {

// Encryption adds this once per round; decryption starts from rounds * kDelta and subtracts it.
// Both rely on unsigned wrap-around.
constexpr uint32_t kDelta = 0x9e3779b9u;
// The largest plain text we accept; keeps the word count and the stored
// length within 32 bits.
constexpr xxtea_long kMaxPlainLength = 0x7ffffff0u;

// Both directions must pass the same five values for a given word and round, or the subtraction in
// decryptWords will not undo the addition in encryptWords. The key index stays within 0 to 3
// because e does.
uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t key[4])
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Needs at least two words; an empty vector would divide by zero. Short input gets more rounds: 6
// + 52 / 2 = 32 for two words, but 6 from 53 words up.
void encryptWords(std::vector<uint32_t>& v, const uint32_t key[4])
{
    const uint32_t n = static_cast<uint32_t>(v.size());
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        for (uint32_t p = 0; p < n; ++p) {
            uint32_t y = v[(p + 1) % n];
            // z takes the word's new value, so a change runs on into the next word. The last word
            // is mixed with v[0] as already changed in this round.
            z = v[p] += mix(sum, y, z, p, e, key);
        }
    }
}

void decryptWords(std::vector<uint32_t>& v, const uint32_t key[4])
{
    const uint32_t n = static_cast<uint32_t>(v.size());
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    while (rounds-- > 0) {
        uint32_t e = (sum >> 2) & 3;
        // Last word first, the reverse of encryption. Away from the ends, y is then the right
        // neighbour already restored and z the left one still encrypted, just the values that
        // encryption mixed in.
        for (uint32_t p = n; p-- > 0;) {
            uint32_t z = v[(p + n - 1) % n];
            y = v[p] -= mix(sum, y, z, p, e, key);
        }
        sum -= kDelta;
    }
}

// Little-endian words; the tail of the last word is zero.
std::vector<uint32_t> toWords(const unsigned char* bytes, xxtea_long length, size_t words)
{
    // Bytes are OR-ed in, so the words must start at zero. The caller must pass enough words for
    // length, since the index is not checked.
    std::vector<uint32_t> v(words, 0);
    for (xxtea_long i = 0; i < length; ++i)
        v[i >> 2] |= static_cast<uint32_t>(bytes[i]) << ((i & 3) * 8);
    return v;
}

// Works by shifts like toWords, so the host's byte order does not matter. length may stop short of
// the last word, which is how decryption drops the zero fill and the stored length, but must not
// exceed 4 * v.size().
unsigned char* toBytes(const std::vector<uint32_t>& v, xxtea_long length)
{
    // One spare byte so callers may treat the result as a C string.
    unsigned char* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!out)
        return nullptr;
    for (xxtea_long i = 0; i < length; ++i)
        out[i] = static_cast<unsigned char>(v[i >> 2] >> ((i & 3) * 8));
    out[length] = 0;
    return out;
}

bool keyWords(const unsigned char* key, xxtea_long keyLength, uint32_t out[4])
{
    if (!key || keyLength == 0)
        return false;
    unsigned char padded[16] = {};
    std::memcpy(padded, key, keyLength < 16 ? keyLength : 16);
    std::vector<uint32_t> v = toWords(padded, 16, 4);
    std::memcpy(out, v.data(), sizeof(uint32_t) * 4);
    return true;
}

unsigned char* fail(xxtea_long* outLength)
{
    if (outLength)
        *outLength = 0;
    return nullptr;
}

} // namespace

unsigned char* xxtea_encrypt(const unsigned char* data, xxtea_long dataLength,
                             const unsigned char* key, xxtea_long keyLength, xxtea_long* outLength)
{
    uint32_t k[4];
    if (!data || dataLength == 0 || dataLength > kMaxPlainLength || !keyWords(key, keyLength, k))
        return fail(outLength);
    // 5 bytes need 2 data words; with the length word that makes 3, so 12 bytes of cipher text.
    size_t dataWords = (static_cast<size_t>(dataLength) + 3) / 4;
    std::vector<uint32_t> v = toWords(data, dataLength, dataWords + 1);
    v[dataWords] = dataLength;
    encryptWords(v, k);
    xxtea_long cipherLength = static_cast<xxtea_long>(v.size() * 4);
    unsigned char* out = toBytes(v, cipherLength);
    if (!out)
        return fail(outLength);
    if (outLength)
        *outLength = cipherLength;
    return out;
}

unsigned char* xxtea_decrypt(const unsigned char* data, xxtea_long dataLength,
                             const unsigned char* key, xxtea_long keyLength, xxtea_long* outLength)
{
    uint32_t k[4];
    // At least one data word and the length word, in whole words.
    if (!data || dataLength < 8 || dataLength % 4 != 0 || !keyWords(key, keyLength, k))
        return fail(outLength);
    std::vector<uint32_t> v = toWords(data, dataLength, dataLength / 4);
    decryptWords(v, k);
    uint32_t plainLength = v.back();
    // With 12 bytes of cipher text room is 8, so stored lengths 5 to 8 pass. The first test below
    // also keeps plainLength + 4 from wrapping.
    uint32_t room = (dataLength / 4 - 1) * 4;
    // The stored length must account for every data word: anything else is
    // the wrong key or not our cipher text.
    if (plainLength > room || plainLength + 4 <= room)
        return fail(outLength);
    unsigned char* out = toBytes(v, plainLength);
    if (!out)
        return fail(outLength);
    if (outLength)
        *outLength = plainLength;
    return out;
}

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet, so the two must change together. '=' gives -1 like any foreign character;
// base64Decode judges padding itself.
int sextet(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

// Empty input succeeds with an empty string and returns 0, as failures do; only *out, null on
// failure, tells them apart.
int base64Encode(const unsigned char* in, unsigned int inLength, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!in && inLength > 0)
        return 0;
    size_t length = (static_cast<size_t>(inLength) + 2) / 3 * 4;
    char* text = static_cast<char*>(std::malloc(length + 1));
    if (!text)
        return 0;
    size_t o = 0;
    for (unsigned int i = 0; i < inLength; i += 3) {
        // Missing bytes count as zero bits: the single byte 0x4D gives chunk 0x4D0000, sextets 19
        // and 16, and the text TQ==.
        uint32_t chunk = static_cast<uint32_t>(in[i]) << 16;
        if (i + 1 < inLength)
            chunk |= static_cast<uint32_t>(in[i + 1]) << 8;
        if (i + 2 < inLength)
            chunk |= in[i + 2];
        text[o++] = kAlphabet[(chunk >> 18) & 63];
        text[o++] = kAlphabet[(chunk >> 12) & 63];
        text[o++] = i + 1 < inLength ? kAlphabet[(chunk >> 6) & 63] : '=';
        text[o++] = i + 2 < inLength ? kAlphabet[chunk & 63] : '=';
    }
    text[o] = '\0';
    *out = text;
    return static_cast<int>(o);
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!in || inLength == 0 || inLength % 4 != 0)
        return 0;
    unsigned int padding = 0;
    // The length is a multiple of four and not zero here, so both reads are in range.
    if (in[inLength - 1] == '=')
        padding = in[inLength - 2] == '=' ? 2 : 1;
    size_t length = static_cast<size_t>(inLength) / 4 * 3 - padding;
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(length + 1));
    if (!bytes)
        return 0;
    size_t o = 0;
    for (unsigned int i = 0; i < inLength; i += 4) {
        bool last = i + 4 == inLength;
        uint32_t chunk = 0;
        for (unsigned int j = 0; j < 4; ++j) {
            int s = sextet(in[i + j]);
            // '=' only as the final one or two characters.
            bool pad = in[i + j] == '=' && last && j >= 4 - padding;
            // One bad character, a line break included, rejects the whole text. *out is still
            // null, so the buffer must be freed here.
            if (s < 0 && !pad) {
                std::free(bytes);
                return 0;
            }
            chunk = (chunk << 6) | static_cast<uint32_t>(s < 0 ? 0 : s);
        }
        // Padding went in as zero bits at the low end: TQ== gives chunk 0x4D0000, of which only
        // the top byte, 0x4D, is written.
        unsigned int produce = last ? 3 - padding : 3;
        for (unsigned int j = 0; j < produce; ++j)
            bytes[o++] = static_cast<unsigned char>(chunk >> (16 - 8 * j));
    }
    bytes[o] = 0;
    *out = bytes;
    return static_cast<int>(o);
}

} // namespace cocos2d
