#include "services/net/net.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "platform/fs/fs.h"
#include "services/text/text.h"

#if __has_include(<curl/curl.h>)
#include <curl/curl.h>
#define GRUM_HAVE_CURL 1
#else
#define GRUM_HAVE_CURL 0
#endif

namespace grum::net {
namespace {

thread_local std::string t_lastError;
std::atomic<int> g_connectMs{20000};
std::atomic<int> g_stallMs{20000};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

ParsedUrl SplitUrl(const std::string& url) {
  ParsedUrl p;
  const auto sep = url.find("://");
  if (sep == std::string::npos || sep == 0) return p;
  const std::string scheme = Lower(url.substr(0, sep));
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return p;
  p.scheme = scheme;
  if (scheme == "ftp") {
    p.service = Service::Ftp;
    p.port = 21;
  } else if (scheme == "http") {
    p.service = Service::Http;
    p.port = 80;
  } else if (scheme == "https") {
    p.service = Service::Https;
    p.port = 443;
  } else if (scheme == "file") {
    p.service = Service::File;
  } else {
    return p;  // a scheme the transfers do not know
  }
  const std::string rest = url.substr(sep + 3);
  const auto slash = rest.find_first_of("/\\");
  std::string authority = rest.substr(0, slash);
  p.object = slash == std::string::npos ? std::string("/") : rest.substr(slash);
  if (p.object[0] == '\\') p.object[0] = '/';
  if (const auto at = authority.rfind('@'); at != std::string::npos) {
    const std::string userinfo = authority.substr(0, at);
    authority = authority.substr(at + 1);
    const auto colon = userinfo.find(':');
    p.user = userinfo.substr(0, colon);
    if (colon != std::string::npos) p.password = userinfo.substr(colon + 1);
  }
  std::string host = authority;
  std::string portText;
  if (!host.empty() && host[0] == '[') {
    const auto close = host.find(']');
    if (close == std::string::npos) return ParsedUrl{};
    portText = host.size() > close + 1 && host[close + 1] == ':' ? host.substr(close + 2) : std::string();
    if (host.size() > close + 1 && host[close + 1] != ':') return ParsedUrl{};
    host = host.substr(0, close + 1);
  } else if (const auto colon = host.rfind(':'); colon != std::string::npos) {
    portText = host.substr(colon + 1);
    host = host.substr(0, colon);
    if (portText.empty()) return ParsedUrl{};
  }
  if (!portText.empty()) {
    if (portText.size() > 5) return ParsedUrl{};
    int port = 0;
    for (char c : portText) {
      if (c < '0' || c > '9') return ParsedUrl{};
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return ParsedUrl{};
    p.port = port;
    p.explicitPort = true;
  }
  p.server = host;
  p.ok = p.service == Service::File || !host.empty();
  if (!p.ok) return ParsedUrl{};
  return p;
}

void SetTimeouts(int connectMs, int stallMs) {
  g_connectMs = connectMs > 0 ? connectMs : 20000;
  g_stallMs = stallMs > 0 ? stallMs : 20000;
}

std::string LastNetError() { return t_lastError; }

}  // namespace grum::net

std::string ParseUrl(const std::string& url) {
  using grum::net::Service;
  std::string address = url;
  const std::string head = grum::net::Lower(address.substr(0, 4));
  if (head == "ftp.") {
    address = "ftp://" + address;
  } else if (head == "www.") {
    address = "http://" + address;
  }
  const grum::net::ParsedUrl p = grum::net::SplitUrl(address);
  std::string result;
  if (p.ok) {
    // A port written in the address stays: without it the transfer would go elsewhere.
    result = p.server + (p.explicitPort ? ":" + std::to_string(p.port) : std::string()) + p.object;
  }
  if (result.empty()) result = address;
  if (p.ok && p.service == Service::Http) result = "http://" + result;
  if (p.ok && p.service == Service::Https) result = "https://" + result;
  if (p.ok && p.service == Service::Ftp) result = "ftp://" + result;
  result = grum::ReplaceInCopy(result, "%5C", "\\");
  result = grum::ReplaceInCopy(result, "%20", " ");
  result = grum::ReplaceInCopy(result, "\\", "/");
  return grum::TrimLeadingSpaces(result);
}

std::string UrlObjectPath(const std::string& url) {
  const grum::net::ParsedUrl p = grum::net::SplitUrl(url);
  std::string result = (p.ok && !p.object.empty()) ? p.object : url;
  result = grum::ReplaceInCopy(result, "%5C", "\\");
  result = grum::ReplaceInCopy(result, "%20", " ");
  result = grum::ReplaceInCopy(result, "\\\\", "\\");
  return grum::TrimLeadingSpaces(result);
}

#if GRUM_HAVE_CURL

namespace {

using grum::net::ParsedUrl;
using grum::net::Service;

// libcurl and the two dozen libraries it needs are loaded at the first
// transfer, not with every program start: few runs ever transfer a file.
struct CurlApi {
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  bool ok = false;
};

const CurlApi& Curl() {
  static const CurlApi api = [] {
    CurlApi a;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return a;
    auto take = [lib](auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name)); };
    take(a.globalInit, "curl_global_init");
    take(a.easyInit, "curl_easy_init");
    take(a.easySetopt, "curl_easy_setopt");
    take(a.easyPerform, "curl_easy_perform");
    take(a.easyCleanup, "curl_easy_cleanup");
    take(a.easyStrerror, "curl_easy_strerror");
    a.ok = a.globalInit && a.easyInit && a.easySetopt && a.easyPerform && a.easyCleanup && a.easyStrerror &&
           a.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return a;
  }();
  return api;
}

template <class... Args>
void curl_setopt(CURL* h, CURLoption option, Args... args) {
  Curl().easySetopt(h, option, args...);
}

void Fail(const std::string& why) { grum::net::t_lastError = why; }

// The address as curl reads it: characters a URL cannot carry are escaped.
std::string CurlUrl(const ParsedUrl& p) {
  std::string url = p.scheme + "://" + p.server;
  if (p.explicitPort) url += ":" + std::to_string(p.port);
  static const char* kHex = "0123456789ABCDEF";
  for (unsigned char c : p.object) {
    const bool keep = std::isalnum(c) || std::strchr("/-._~!$&'()*+,;=:@%", c) != nullptr ||
                      (c == '?' && p.service != Service::Ftp);
    if (keep) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

struct Easy {
  CURL* h = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  Easy() {
    if (!Curl().ok) return;
    h = Curl().easyInit();
    if (!h) return;
    curl_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_setopt(h, CURLOPT_PROXY, "");  // direct access, whatever the environment says
    curl_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(grum::net::g_connectMs.load()));
    curl_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(grum::net::g_stallMs.load() / 1000)));
  }
  ~Easy() {
    if (h) Curl().easyCleanup(h);
  }
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  void Credentials(const std::string& user, const std::string& password) {
    if (!user.empty()) curl_setopt(h, CURLOPT_USERNAME, user.c_str());
    if (!password.empty()) curl_setopt(h, CURLOPT_PASSWORD, password.c_str());
  }
  bool Perform() {
    const CURLcode rc = Curl().easyPerform(h);
    if (rc == CURLE_OK) return true;
    Fail(error[0] ? std::string(error) : std::string(Curl().easyStrerror(rc)));
    return false;
  }
};

size_t WriteToFd(char* data, size_t size, size_t count, void* user) {
  const int fd = *static_cast<int*>(user);
  const size_t total = size * count;
  size_t done = 0;
  while (done < total) {
    const ssize_t n = ::write(fd, data + done, total - done);
    if (n <= 0) return 0;  // makes curl stop with a write error
    done += static_cast<size_t>(n);
  }
  return total;
}

// Fetches the address into localPath through a temp file beside it.
int Download(const std::string& url, const std::string& localPath, const std::string& user,
             const std::string& password, bool textMode, Service want) {
  grum::net::t_lastError.clear();
  const ParsedUrl p = grum::net::SplitUrl(ParseUrl(url));
  const bool web = p.service == Service::Http || p.service == Service::Https;
  if (!p.ok || (want == Service::Ftp ? p.service != Service::Ftp : !web)) {
    Fail("Adresse ist keine " + std::string(want == Service::Ftp ? "FTP" : "Web") + "-Adresse: " + url);
    return 0;
  }
  const std::string target = grum::fs::Absolute(UrlObjectPath(localPath));
  const std::string folder = grum::DirOfPath(target);
  if (!grum::CreateDirectoryPath(folder)) {
    Fail("Ordner kann nicht angelegt werden: " + folder);
    return 0;
  }
  std::string tmp;
  int fd = grum::fs::MakeTempFile(folder.empty() ? "." : folder, ".download-", &tmp);
  if (fd < 0) {
    Fail("Temporäre Datei kann nicht angelegt werden in " + folder);
    return 0;
  }
  Easy easy;
  bool ok = easy.h != nullptr;
  if (ok) {
    const std::string curlUrl = CurlUrl(p);
    curl_setopt(easy.h, CURLOPT_URL, curlUrl.c_str());
    curl_setopt(easy.h, CURLOPT_WRITEFUNCTION, WriteToFd);
    curl_setopt(easy.h, CURLOPT_WRITEDATA, &fd);
    if (web) {
      curl_setopt(easy.h, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_setopt(easy.h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
      curl_setopt(easy.h, CURLOPT_FOLLOWLOCATION, 1L);
      curl_setopt(easy.h, CURLOPT_MAXREDIRS, 5L);
      curl_setopt(easy.h, CURLOPT_FAILONERROR, 1L);  // an error page is no download
    } else {
      curl_setopt(easy.h, CURLOPT_PROTOCOLS_STR, "ftp");
      curl_setopt(easy.h, CURLOPT_TRANSFERTEXT, textMode ? 1L : 0L);
      easy.Credentials(user, password);
    }
    ok = easy.Perform();
  } else {
    Fail("libcurl konnte nicht gestartet werden");
  }
  if (ok && ::fsync(fd) != 0) {
    Fail("Schreibfehler in " + tmp);
    ok = false;
  }
  ::close(fd);
  if (ok) {
    ::chmod(tmp.c_str(), 0644);
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
      Fail("Datei kann nicht ersetzt werden: " + target);
      ok = false;
    }
  }
  if (!ok) std::remove(tmp.c_str());
  return ok ? 1 : 0;
}

}  // namespace

int FtpDownloadFile(const std::string& url, const std::string& localPath, const std::string& user,
                    const std::string& password, bool textMode) {
  return Download(url, localPath, user, password, textMode, Service::Ftp);
}

void FtpReadFile(const std::string& url, const std::string& localPath, const std::string& user,
                 const std::string& password, bool textMode) {
  Download(url, localPath, user, password, textMode, Service::Ftp);
}

int HttpDownloadFile(const std::string& url, const std::string& localPath, const std::string&, const std::string&,
                     bool) {
  return Download(url, localPath, "", "", false, Service::Http);
}

int FtpUploadFile(const std::string& localPath, const std::string& url, const std::string& user,
                  const std::string& password, bool textMode) {
  grum::net::t_lastError.clear();
  const ParsedUrl p = grum::net::SplitUrl(ParseUrl(url));
  if (!p.ok || p.service != Service::Ftp) {
    Fail("Adresse ist keine FTP-Adresse: " + url);
    return 0;
  }
  const std::string source = grum::fs::Absolute(UrlObjectPath(localPath));
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) {
    Fail("Datei kann nicht gelesen werden: " + source);
    return 0;
  }
  struct stat st {};
  ::fstat(fileno(in), &st);
  Easy easy;
  bool ok = easy.h != nullptr;
  if (ok) {
    const std::string curlUrl = CurlUrl(p);
    curl_setopt(easy.h, CURLOPT_URL, curlUrl.c_str());
    curl_setopt(easy.h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_setopt(easy.h, CURLOPT_UPLOAD, 1L);
    curl_setopt(easy.h, CURLOPT_READDATA, in);
    curl_setopt(easy.h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
    curl_setopt(easy.h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    curl_setopt(easy.h, CURLOPT_TRANSFERTEXT, textMode ? 1L : 0L);
    easy.Credentials(user, password);
    ok = easy.Perform();
  } else {
    Fail("libcurl konnte nicht gestartet werden");
  }
  std::fclose(in);
  return ok ? 1 : 0;
}

#else  // without libcurl every transfer fails

int FtpDownloadFile(const std::string&, const std::string&, const std::string&, const std::string&, bool) {
  grum::net::t_lastError = "ohne libcurl gebaut";
  return 0;
}
void FtpReadFile(const std::string&, const std::string&, const std::string&, const std::string&, bool) {
  grum::net::t_lastError = "ohne libcurl gebaut";
}
int HttpDownloadFile(const std::string&, const std::string&, const std::string&, const std::string&, bool) {
  grum::net::t_lastError = "ohne libcurl gebaut";
  return 0;
}
int FtpUploadFile(const std::string&, const std::string& url, const std::string&, const std::string&, bool) {
  grum::net::t_lastError = "ohne libcurl gebaut: " + url;
  return 0;
}

#endif
