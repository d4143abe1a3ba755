/*
 * Makes and checks Ed25519 signatures through OpenSSL's EVP interface, taking keys and signatures
 * as text. Verify decodes both texts to their exact lengths before it asks OpenSSL; Sign and
 * PublicKeyOf start from a PEM key read by ReadPrivateKey. For a file list, the signer and the
 * checker must both build the message with FilesMessage and the same build number. OpenSSL objects
 * sit in unique_ptr types, so each early return frees them.
 */
#include "Internal/ContentSignature.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "Library/Kit/Base64.h"

namespace crisp {

namespace {

// Ed25519 fixes both sizes; in padded Base64 they are 88 and 44 characters.
constexpr std::size_t SignatureBytes = 64;
constexpr std::size_t PublicKeyBytes = 32;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Gives nothing unless the text decodes to exactly `length` bytes. The decoder's exceptions end
// here, which lets callers treat bad text as merely invalid.
std::optional<std::vector<std::uint8_t>> DecodeExact(std::string_view text, std::size_t length) {
  const std::string_view trimmed = Trim(text);
  // Inner white space would let two texts decode alike; one line of the alphabet only.
  if (trimmed.empty() || trimmed.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
  try {
    std::vector<std::uint8_t> bytes = base64::Decode(trimmed);
    if (bytes.size() != length) return std::nullopt;
    return bytes;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// ERR_get_error takes the oldest queued error, usually the nearest to the cause. The rest are
// dropped so that a later failure on this thread does not report them.
std::string OpenSslError(const char* what) {
  std::string text = what;
  if (unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    text += ": ";
    text += buffer;
  }
  ERR_clear_error();
  return text;
}

Key ReadPrivateKey(std::string_view pem, std::string* error) {
  // The BIO reads the caller's memory without copying it, so `pem` must stay alive as long as
  // `bio`; both last for this call.
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  // The PEM reader accepts other key types as well, so an RSA key parses but is turned away here
  // with its own message.
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
    if (error) *error = key ? "the private key is not an Ed25519 key" : OpenSslError("could not read the private key");
    ERR_clear_error();
    return nullptr;
  }
  return key;
}

std::optional<std::string> RawPublicKey(EVP_PKEY* key, std::string* error) {
  std::uint8_t raw[PublicKeyBytes];
  // Goes in as the room in `raw` and comes back as the number of bytes written.
  std::size_t length = sizeof raw;
  if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1 || length != PublicKeyBytes) {
    if (error) *error = OpenSslError("could not read the public key");
    return std::nullopt;
  }
  return base64::Encode(std::span<const std::uint8_t>(raw, length));
}

}  // namespace

// Build 12 gives "crisp-files build 12\n" and then the list. The line feed ends the number, so its
// digits cannot run into the list. The list is appended byte for byte, and even a changed line
// ending breaks the signature.
std::string ContentSignature::FilesMessage(std::int32_t build, std::string_view filesText) {
  std::string message = "crisp-files build " + std::to_string(build) + "\n";
  message.append(filesText);
  return message;
}

std::optional<std::vector<std::uint8_t>> ContentSignature::ParseSignature(std::string_view text) {
  return DecodeExact(text, SignatureBytes);
}

std::optional<std::vector<std::uint8_t>> ContentSignature::ParsePublicKey(std::string_view text) {
  return DecodeExact(text, PublicKeyBytes);
}

bool ContentSignature::Verify(std::string_view publicKeyBase64, std::string_view signatureText, std::string_view message) {
  auto keyBytes = ParsePublicKey(publicKeyBase64);
  auto signature = ParseSignature(signatureText);
  if (!keyBytes || !signature) return false;
  Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, keyBytes->data(), keyBytes->size()));
  Context context(EVP_MD_CTX_new());
  bool valid = false;
  // The digest argument stays null because Ed25519 does its own hashing; naming a digest makes the
  // init call fail.
  if (key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1) {
    // The result must be compared with 1: errors can be negative, which would count as true in a
    // plain test.
    valid = EVP_DigestVerify(context.get(), signature->data(), signature->size(),
                             reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  }
  // A failed check can leave errors in the thread's queue, where a later OpenSslError would pick
  // them up.
  ERR_clear_error();
  return valid;
}

std::optional<std::string> ContentSignature::Sign(std::string_view privateKeyPem, std::string_view message, std::string* error) {
  Key key = ReadPrivateKey(privateKeyPem, error);
  if (!key) return std::nullopt;
  Context context(EVP_MD_CTX_new());
  std::uint8_t signature[SignatureBytes];
  std::size_t length = sizeof signature;
  // Ed25519 signs in one call over the whole message and uses no random input, so the same key and
  // message give the same text each time.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.data()),
                     message.size()) != 1) {
    if (error) *error = OpenSslError("could not sign");
    return std::nullopt;
  }
  return base64::Encode(std::span<const std::uint8_t>(signature, length)) + "\n";
}

bool ContentSignature::GenerateKeyPair(std::string* privateKeyPem, std::string* publicKeyBase64, std::string* error) {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key) {
    if (error) *error = OpenSslError("could not make a key");
    return false;
  }
  Bio bio(BIO_new(BIO_s_mem()));
  // The null cipher writes the private key unencrypted, so protecting the PEM text is up to the
  // caller.
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    if (error) *error = OpenSslError("could not write the private key");
    return false;
  }
  char* data = nullptr;
  // `data` points into the BIO's own buffer, so the bytes are copied out while `bio` still exists.
  const long length = BIO_get_mem_data(bio.get(), &data);
  privateKeyPem->assign(data, static_cast<std::size_t>(length));
  auto publicKey = RawPublicKey(key.get(), error);
  if (!publicKey) return false;
  *publicKeyBase64 = *publicKey;
  return true;
}

std::optional<std::string> ContentSignature::PublicKeyOf(std::string_view privateKeyPem, std::string* error) {
  Key key = ReadPrivateKey(privateKeyPem, error);
  if (!key) return std::nullopt;
  // The same helper serves GenerateKeyPair, so a PEM key made there yields the same public key
  // text here.
  return RawPublicKey(key.get(), error);
}

}  // namespace crisp
