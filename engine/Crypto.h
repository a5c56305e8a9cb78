#pragma once

namespace cocos2d {

using xxtea_long = unsigned int;

// XXTEA (corrected block TEA) over a byte string. The plain length is kept
// in the last word, so decryption gives back exactly the bytes put in. The
// key is taken as 16 bytes: a shorter key is padded with zeros, a longer one
// cut. Deterministic: the same input always gives the same output.
// Both return a malloc'd buffer the caller frees and set *outLength, or
// return null with *outLength 0 on failure (no data, no key, or cipher text
// whose length or embedded plain length does not fit the cipher).
unsigned char* xxtea_encrypt(const unsigned char* data, xxtea_long dataLength,
                             const unsigned char* key, xxtea_long keyLength, xxtea_long* outLength);
unsigned char* xxtea_decrypt(const unsigned char* data, xxtea_long dataLength,
                             const unsigned char* key, xxtea_long keyLength, xxtea_long* outLength);

// Standard Base64 with '=' padding. Encoding gives a malloc'd, NUL-terminated
// text and returns its length (without the NUL).
int base64Encode(const unsigned char* in, unsigned int inLength, char** out);
// Returns the decoded length with a malloc'd buffer in *out, or 0 with
// *out null when the input is not valid Base64 (or empty).
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace cocos2d
