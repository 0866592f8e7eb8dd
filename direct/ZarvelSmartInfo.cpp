// File facts and password state of a direct-access file.
#include "direct/ZarvelSmartInfo.h"

#include "core/ZarvelStructure.h"
#include "direct/ZarvelSmartReader.h"

namespace zarvel {

// The order matters: the number of Encrypt is kept only when the trailer gives it as a reference,
// staying 0 when it is direct. The handler is built from the parameters, the state and the first
// ID before SetPassword and both callbacks use fCrypt.
TSmartPDFInfo::TSmartPDFInfo(TSmartPDFReader& reader, std::string_view password)
    : fReader(reader), fVersion(reader.Version()) {
  int32_t permissions = 0;
  if (TPDFDictionary* trailer = reader.Trailer())
    if (const auto* ref = As<TPDFIndRef>(trailer->GetValue("Encrypt"))) fEncryptNumber = ref->RefNumber();
  fEncryptDictionary = reader.FindTrailerDictionary("Encrypt");
  ReadEncryptDictionary(fEncryptDictionary, fEncryption, permissions);
  // An "Encrypt" that is not a dictionary (or names nothing) cannot be
  // opened either: the file's strings are not readable.
  if (reader.Encrypted() && !fEncryption.Encrypted) fEncryption.Encrypted = true;
  // The state is taken after the forcing above, so an unreadable Encrypt counts as encrypted.
  fState = static_cast<uint8_t>(EncryptionStatusOf(fEncryption));
  const auto* ids = reader.Trailer() ? As<TPDFArray>(reader.Trailer()->GetValue("ID", true)) : nullptr;
  fCrypt = std::make_unique<TSmartPDFCrypt>(fEncryption, FirstIdOf(ids), fState);
  SetPassword(password);
  // The reader hands each object stream here to be deciphered as a whole, with generation 0.
  reader.OnDecryptObjectStream = [this](int32_t number, TPDFStream& stream) {
    fCrypt->Decrypt(&stream, number, 0);
  };
  // Keeps the handler's file ID in step with the ID in the reader's current trailer.
  reader.OnIDChanged = [this] {
    const auto* fresh = fReader.Trailer() ? As<TPDFArray>(fReader.Trailer()->GetValue("ID")) : nullptr;
    fCrypt->SetFileID(FirstIdOf(fresh));
  };
}

TSmartPDFInfo::~TSmartPDFInfo() {
  // Both callbacks capture this, so they are cleared before the reader outlives them.
  fReader.OnDecryptObjectStream = nullptr;
  fReader.OnIDChanged = nullptr;
  WipeString(fPassword);
}

bool TSmartPDFInfo::CheckPassword(std::string_view password) const {
  return fCrypt->UserPasswordTest(password) || fCrypt->OwnerPasswordTest(password);
}

bool TSmartPDFInfo::SetPassword(std::string_view password) {
  // The old password's bytes are wiped before the buffer is reused. The password is kept even when
  // the handler rejects it, and IsOwnerPassword tests that kept password again on each call.
  WipeString(fPassword);
  fPassword.assign(password);
  return fCrypt->SetPassword(password);
}

bool TSmartPDFInfo::IsOwnerPassword() const { return fCrypt->OwnerPasswordTest(fPassword); }

std::string TSmartPDFInfo::SecurityInfoText(int32_t item) const {
  return std::to_string(fCrypt->SecurityInfo(item));
}

// ----------------------------------------------------------- catalog facts

namespace {

bool IsXmlMetadata(const TPDFStream& stream, std::string_view subtypeKey) {
  const TPDFDictionary* dictionary = stream.Dictionary();
  if (!dictionary) return false;
  // Both Type and the subtype key must be names, "Metadata" and "XML"; anything else, or a stream
  // without a dictionary, is not taken.
  const auto* type = dictionary->GetValueAs<TPDFName>("Type");
  const auto* subtype = dictionary->GetValueAs<TPDFName>(subtypeKey);
  return type && type->GetValue() == "Metadata" && subtype && subtype->GetValue() == "XML";
}

}  // namespace

std::string TSmartPDFInfo::GetFileMetadata() const {
  const TPDFDictionary* root = fReader.FindTrailerDictionary("Root");
  const auto* ref = root ? As<TPDFIndRef>(root->GetValue("Metadata")) : nullptr;
  // Only a Metadata given as a reference is read; a direct value gives empty text.
  if (!ref) return {};
  // A copy of its own, deciphered: the reader's copies stay as stored.
  TPDFStructure store;
  auto* stream = As<TPDFStream>(fReader.ParseObjectInto(ref->RefNumber(), &store));
  // Some writers spell the subtype key "SubType".
  if (!stream || !(IsXmlMetadata(*stream, "Subtype") || IsXmlMetadata(*stream, "SubType"))) return {};
  // An object inside an object stream is not deciphered again: its holding stream was already
  // deciphered as a whole through OnDecryptObjectStream. An unsupported state returns the bytes as
  // stored.
  if (fState == esEncrypted && !fReader.IsCompressed(ref->RefNumber()))
    fCrypt->Decrypt(stream, ref->RefNumber(), fReader.GetGeneration(ref->RefNumber()));
  return stream->GetDecodedData();
}

namespace {

TPDFDictionary* UsageRightsOf(TSmartPDFReader& reader) {
  const TPDFDictionary* root = reader.FindTrailerDictionary("Root");
  const auto* perms = root ? root->GetValueAs<TPDFDictionary>("Perms") : nullptr;
  // Perms and UR3 must both be dictionaries; either missing gives nil.
  return perms ? perms->GetValueAs<TPDFDictionary>("UR3") : nullptr;
}

}  // namespace

bool TSmartPDFInfo::HasUsageRights() const { return UsageRightsOf(fReader) != nullptr; }

std::u16string TSmartPDFInfo::GetUsageRightsName() const {
  const TPDFDictionary* rights = UsageRightsOf(fReader);
  const auto* name = rights ? rights->GetValueAs<TPDFString>("Name") : nullptr;
  return name ? name->GetUnicode() : std::u16string();
}

// ---------------------------------------------------------------- encrypting

TPDFDictionary* TSmartPDFInfo::NewEncryptDictionary(std::string_view ownerPassword, std::string_view userPassword,
                                                    int32_t strength, uint8_t flagsA, uint8_t flagsB,
                                                    int32_t objectNumber) {
  TPDFDictionary* trailer = fReader.Trailer();
  // New objects are made in the trailer's own store, so they live as long as the trailer; without
  // an owning store nothing is set up.
  if (!trailer || !trailer->Owner()) return nullptr;
  TPDFStructure& store = *trailer->Owner();
  // Encryption() is read after setup, so the dictionary below carries the values that setup
  // produced.
  fCrypt->SetupEncryption(ownerPassword, userPassword, strength, flagsA, flagsB);
  const TPDFEncryption& made = fCrypt->Encryption();
  trailer->SetValue("Encrypt", store.NewIndRef(objectNumber, 0));
  // Size grows by one only when the trailer already holds a numeric Size.
  if (const auto* size = trailer->GetValueAs<TPDFNumeric>("Size", false))
    trailer->SetValue("Size", store.NewNumeric(size->GetValue() + 1));

  TPDFDictionary* dictionary = store.NewDictionary();
  dictionary->SetValue("Filter", store.NewName("Standard"));
  dictionary->SetValue("V", store.NewNumeric(made.V));
  dictionary->SetValue("R", store.NewNumeric(made.R));
  // Length is written only when V is not 1.
  if (made.V != 1) dictionary->SetValue("Length", store.NewNumeric(made.KeyLength));
  // AES files get one crypt filter, StdCF, using AESV2 with Length 16, named for both strings and
  // streams.
  if (made.AES) {
    TPDFDictionary* filter = store.NewDictionary();
    filter->SetValue("AuthEvent", store.NewName("DocOpen"));
    filter->SetValue("Length", store.NewNumeric(16));
    filter->SetValue("CFM", store.NewName("AESV2"));
    TPDFDictionary* filters = store.NewDictionary();
    filters->SetValue("StdCF", filter);
    dictionary->SetValue("CF", filters);
    dictionary->SetValue("StrF", store.NewName("StdCF"));
    dictionary->SetValue("StmF", store.NewName("StdCF"));
  }
  dictionary->SetValue("O", store.NewString(made.O, true));
  dictionary->SetValue("U", store.NewString(made.U, true));
  dictionary->SetValue("P", store.NewNumeric(made.P));
  fEncryption.AES = fEncryption.AES || made.AES;
  // From here EncryptDictionary and EncryptNumber name the new dictionary instead of the file's.
  fEncryptDictionary = dictionary;
  fEncryptNumber = objectNumber;
  return dictionary;
}

}  // namespace zarvel
