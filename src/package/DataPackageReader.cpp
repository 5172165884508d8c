#include "package/DataPackageReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <set>
#include <streambuf>

#include "common/SystemError.h"

namespace ledgerbeam {

const std::size_t kMaxPackageValueBytes = 1024 * 1024;
const std::size_t kMaxPackageObjectMembers = 1024;

namespace {

// Reads the file from its start in blocks. The parser pulls one character at a time; when more than
// kMaxPackageValueBytes pass without the parser reporting a token (one string, number or run of
// blanks that long), the text ends there, so no token the parser gathers grows past the bound.
class TBoundedInput : public std::streambuf {
 public:
  explicit TBoundedInput(int handle) : FHandle(handle) {}
  // The parser has reported a token.
  void Progress() { FSinceProgress = 0; }
  bool Overlong() const { return FOverlong; }
  int Error() const { return FError; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (FError != 0 || FEnd || FOverlong) return traits_type::eof();
    if (FSinceProgress > kMaxPackageValueBytes) {
      FOverlong = true;
      return traits_type::eof();
    }
    ssize_t n;
    do {
      n = ::pread(FHandle, FBuffer, sizeof FBuffer, FOffset);
    } while (n < 0 && errno == EINTR);
    if (n < 0) FError = errno;
    if (n <= 0) {
      FEnd = true;
      return traits_type::eof();
    }
    FOffset += n;
    FSinceProgress += static_cast<std::size_t>(n);
    setg(FBuffer, FBuffer, FBuffer + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int FHandle;
  off_t FOffset = 0;
  std::size_t FSinceProgress = 0;
  int FError = 0;
  bool FEnd = false, FOverlong = false;
  char FBuffer[1 << 16];
};

// Builds one value (a resource, the run description) from the parser's events, within the bounds.
class TValueCapture {
 public:
  bool Active() const { return FActive; }
  const std::string& Error() const { return FError; }

  void Begin() {
    FActive = true;
    FRoot = TPackageJSON();
    FStack.clear();
    FBytes = 0;
    FKey.clear();
  }
  // A scalar, or a container that opens (and stays open until Close).
  bool Add(TPackageJSON value, std::size_t bytes) {
    const bool container = value.is_structured();
    FBytes += 16 + bytes;
    if (FBytes > kMaxPackageValueBytes)
      return Fail("larger than " + std::to_string(kMaxPackageValueBytes) + " bytes");
    TPackageJSON* placed = nullptr;
    if (FStack.empty()) {
      FRoot = std::move(value);
      placed = &FRoot;
    } else if (TPackageJSON& parent = *FStack.back(); parent.is_array()) {
      parent.push_back(std::move(value));
      placed = &parent.back();
    } else {
      auto& members = parent.get_ref<TPackageJSON::object_t&>();
      if (members.size() >= kMaxPackageObjectMembers)
        return Fail("an object of more than " + std::to_string(kMaxPackageObjectMembers) + " members");
      const auto [it, added] = members.emplace(std::move(FKey), std::move(value));
      if (!added) return Fail("a member named twice (\"" + it->first + "\")");
      placed = &it->second;
    }
    if (container)
      FStack.push_back(placed);
    else if (FStack.empty())
      FActive = false;
    return true;
  }
  bool Key(std::string& name) {
    FBytes += name.size();
    FKey = std::move(name);
    return true;
  }
  // Closes the innermost container; true when that was the value itself.
  bool Close() {
    FStack.pop_back();
    if (!FStack.empty()) return false;
    FActive = false;
    return true;
  }
  TPackageJSON Take() { return std::move(FRoot); }

 private:
  bool Fail(std::string text) {
    FError = std::move(text);
    return false;
  }
  bool FActive = false;
  TPackageJSON FRoot;
  std::vector<TPackageJSON*> FStack;
  std::size_t FBytes = 0;
  std::string FKey, FError;
};

constexpr const char* kResourcesMember = "resources";
constexpr const char* kRunMember = "ledgerbeam:run";

class TPackageSax final : public nlohmann::json_sax<TPackageJSON> {
 public:
  TPackageSax(const TDataPackageReader::TResourceSink& sink, TPackageJSON* run, TBoundedInput& input)
      : FSink(sink), FRun(run), FInput(input) {}

  std::string Error;
  bool SawResources() const { return FSawResources; }
  // After a whole parse: what the package was found to hold that the export does not write.
  const std::string& LaterError() const { return FLaterError; }

  bool null() override { return Scalar(nullptr, 0); }
  bool boolean(bool value) override { return Scalar(value, 0); }
  bool number_integer(number_integer_t value) override { return Scalar(value, 0); }
  bool number_unsigned(number_unsigned_t value) override { return Scalar(value, 0); }
  bool number_float(number_float_t value, const string_t&) override { return Scalar(value, 0); }
  bool string(string_t& value) override {
    const std::size_t bytes = value.size();
    return Scalar(std::move(value), bytes);
  }
  bool binary(binary_t&) override { return NotAPackage(); }
  bool start_object(std::size_t) override { return Open(TPackageJSON::object()); }
  bool start_array(std::size_t) override { return Open(TPackageJSON::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    FInput.Progress();
    if (FCapture.Active()) return FCapture.Key(name);
    if (FDepth == 1) {
      if (!RootMember(name)) return false;
      FRootKey = std::move(name);
    }
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    if (Error.empty())
      Error = FInput.Overlong()
                  ? "holds a value longer than " + std::to_string(kMaxPackageValueBytes) + " bytes"
                  : "is not a data package: not well-formed JSON at byte " + std::to_string(position) + ": " +
                        e.what();
    return false;
  }

 private:
  enum class TRole { Skip, Resource, Run };

  bool NotAPackage() {
    if (Error.empty()) Error = "is not a data package";
    return false;
  }
  // Each of the package's own members is given once (a loader would take one of two, perhaps not the
  // one checked), and they are few: their names are kept within the bounds of one value.
  bool RootMember(const std::string& name) {
    FRootMemberBytes += name.size();
    if (FRootMembers.size() >= kMaxPackageObjectMembers || FRootMemberBytes > kMaxPackageValueBytes) {
      Error = "has more than " + std::to_string(kMaxPackageObjectMembers) +
              " members, or names longer than " + std::to_string(kMaxPackageValueBytes) + " bytes";
      return false;
    }
    if (FRootMembers.insert(name).second) return true;
    Error = "is not a data package: it gives the member \"" + name + "\" twice";
    return false;
  }
  bool BadResource(const std::string& why) {
    if (Error.empty()) Error = "holds a resource that is not one of an export file (" + why + ")";
    return false;
  }

  // What a value starting here is.
  bool RoleOf(bool container, bool array, TRole& role) {
    role = TRole::Skip;
    if (FDepth == 0) return container && !array ? true : NotAPackage();
    if (FDepth == 1 && FRootKey == kResourcesMember) {
      if (FSawResources || !array) return NotAPackage();
      FSawResources = true;
      FInResources = true;
      return true;
    }
    if (FDepth == 1 && FRootKey == kRunMember) {
      if (FSawRun) return NotAPackage();
      FSawRun = true;
      role = FRun != nullptr ? TRole::Run : TRole::Skip;
      return true;
    }
    if (FDepth == 2 && FInResources) {
      // Said once the package is read through: a package refused for its depth says that first.
      if (!container || array)
        FLaterError = "holds a resource that is not one of an export file (not an object)";
      else
        role = TRole::Resource;
    }
    return true;
  }

  bool Scalar(TPackageJSON value, std::size_t bytes) {
    FInput.Progress();
    if (FCapture.Active()) return FCapture.Add(std::move(value), bytes) || CaptureFailed();
    TRole role;
    if (!RoleOf(false, false, role)) return false;
    if (role == TRole::Run) *FRun = std::move(value);
    return true;
  }

  bool Open(TPackageJSON container) {
    FInput.Progress();
    const bool array = container.is_array();
    if (++FDepth > kMaxDataPackageNesting) {
      Error = "is nested more than " + std::to_string(kMaxDataPackageNesting) + " levels deep";
      return false;
    }
    if (FCapture.Active()) return FCapture.Add(std::move(container), 0) || CaptureFailed();
    --FDepth;
    TRole role;
    const bool known = RoleOf(true, array, role);
    ++FDepth;
    if (!known) return false;
    if (role == TRole::Skip) return true;
    FCaptureRole = role;
    FCapture.Begin();
    return FCapture.Add(std::move(container), 0) || CaptureFailed();
  }

  bool Close() {
    FInput.Progress();
    --FDepth;
    if (FCapture.Active() && FCapture.Close()) return Captured();
    if (FDepth == 1) FInResources = false;
    return true;
  }

  bool Captured() {
    if (FCaptureRole == TRole::Run) {
      *FRun = FCapture.Take();
      return true;
    }
    TPackageResource resource;
    if (!ResourceFromJSON(FCapture.Take(), resource)) return BadResource("a member is missing or wrong");
    FSink(std::move(resource));
    return true;
  }

  bool CaptureFailed() {
    if (Error.empty())
      Error = FCaptureRole == TRole::Resource
                  ? "holds a resource that is not one of an export file (" + FCapture.Error() + ")"
                  : "holds a run description " + FCapture.Error();
    return false;
  }

  const TDataPackageReader::TResourceSink& FSink;
  TPackageJSON* FRun;
  TBoundedInput& FInput;
  TValueCapture FCapture;
  TRole FCaptureRole = TRole::Skip;
  int FDepth = 0;
  bool FInResources = false, FSawResources = false, FSawRun = false;
  std::string FRootKey, FLaterError;
  std::set<std::string> FRootMembers;
  std::size_t FRootMemberBytes = 0;
};

}  // namespace

TDataPackageReader::~TDataPackageReader() {
  Close();
}

void TDataPackageReader::Close() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
}

bool TDataPackageReader::Open(const std::string& path, std::string& errorText) {
  Close();
  FPath = path;
  FNotFound = false;
  // Without blocking: a FIFO opened for reading would wait for a writer.
  const int handle = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    FNotFound = errno == ENOENT;
    errorText = errno == ELOOP ? "The package " + path + " is a link, not a plain file."
                               : SystemErrorText("Cannot open file", path, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
    errorText = "The package " + path + " is not a plain file.";
    ::close(handle);
    return false;
  }
  FHandle = handle;
  return true;
}

bool TDataPackageReader::Read(const TResourceSink& onResource, TPackageJSON* run,
                              std::string& errorText) const {
  if (run != nullptr) *run = TPackageJSON();
  if (FHandle < 0) {
    errorText = SystemErrorText("Error reading file", FPath, EBADF);
    return false;
  }
  TBoundedInput input(FHandle);
  std::istream stream(&input);
  TPackageSax sax(onResource, run, input);
  const bool parsed = TPackageJSON::sax_parse(stream, &sax);
  if (input.Error() != 0) {
    errorText = SystemErrorText("Error reading file", FPath, input.Error());
    return false;
  }
  if (parsed && !sax.SawResources()) sax.Error = "is not a data package";
  if (parsed && sax.Error.empty()) sax.Error = sax.LaterError();
  if (!sax.Error.empty() || !parsed) {
    errorText =
        "The package " + FPath + " " + (sax.Error.empty() ? "is not a data package" : sax.Error) + ".";
    return false;
  }
  return true;
}

bool ReadDataPackage(const std::string& path, std::vector<TPackageResource>& resources, TPackageJSON& run,
                     std::string& errorText) {
  TDataPackageReader reader;
  resources.clear();
  return reader.Open(path, errorText) &&
         reader.Read([&](TPackageResource&& resource) { resources.push_back(std::move(resource)); }, &run,
                     errorText);
}

}  // namespace ledgerbeam
