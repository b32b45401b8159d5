// Address normalisation, and HTTP and FTP transfers against servers that the
// test starts itself on 127.0.0.1 (a small Python script: http.server and a
// minimal FTP server). Nothing goes to an outside address.
#include "services/net/net.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/proc/proc.h"
#include "tests/support/testsupport.h"

namespace {

using grum::test::ReadFile;
using grum::test::TempDir;
using grum::test::WriteFile;

TEST(UrlTest, ParseUrlNormalisesAddresses) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"ftp.example.org/pub/a%20b.txt", "ftp://ftp.example.org/pub/a b.txt"},
      {"FTP.example.org", "ftp://FTP.example.org/"},
      {"www.example.org/x", "http://www.example.org/x"},
      {"http://host/dir\\sub\\file.txt", "http://host/dir/sub/file.txt"},
      {"http://host\\dir\\file.txt", "http://host/dir/file.txt"},
      {"http://host/a%5Cb", "http://host/a/b"},
      {"https://host/x", "https://host/x"},
      {"FTP://user:pw@Host:2121/x", "ftp://Host:2121/x"},  // the port stays, the user does not
      {"http://host:80/x", "http://host:80/x"},
      {"   http://host/x", "http://host/x"},
      {"server\\dir\\file", "server/dir/file"},  // no scheme: the text itself
      {"http://host", "http://host/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseUrl(c.in), c.out) << c.in;
}

TEST(UrlTest, ObjectPathOfAddressesAndLocalPaths) {
  EXPECT_EQ(UrlObjectPath("ftp://h/dir/f.txt"), "/dir/f.txt");
  EXPECT_EQ(UrlObjectPath("http://h/a%20b"), "/a b");
  // Without the C++ escapes the input has two backslashes at each step and the result has one. So
  // a local path also goes through unescaping, and doubled separators are merged.
  EXPECT_EQ(UrlObjectPath("C:\\\\temp\\\\x%20y.txt"), "C:\\temp\\x y.txt");
  EXPECT_EQ(UrlObjectPath(" /tmp/a"), "/tmp/a");
  const grum::net::ParsedUrl p = grum::net::SplitUrl("ftp://127.0.0.1:2121/a/b");
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.service, grum::net::Service::Ftp);
  EXPECT_EQ(p.port, 2121);
  EXPECT_EQ(p.object, "/a/b");
  // In order: no host, an empty host before the port, a port above 65535, a port that is no
  // number, a scheme that is not supported, and text with no address in it.
  for (const char* bad : {"ftp://", "ftp://:21/x", "ftp://h:99999/x", "ftp://h:x/y", "gopher://h/x", "::::"})
    EXPECT_FALSE(grum::net::SplitUrl(bad).ok) << bad;
}

TEST(TransferTest, WrongOrUnparsableAddressesFailWithoutConnecting) {
  TempDir dir;
  // The source file exists, so the uploads below can fail only because of their address and not
  // for want of a file.
  WriteFile(dir.file("up.txt"), "x");
  // Each transfer function accepts its own scheme only. An http address given to an FTP function
  // fails, and so does the reverse further down.
  EXPECT_EQ(FtpUploadFile(dir.file("up.txt"), "http://127.0.0.1:9/x", "", "", false), 0);
  EXPECT_EQ(FtpUploadFile(dir.file("up.txt"), "ftp://", "", "", false), 0);
  EXPECT_EQ(FtpUploadFile(dir.file("up.txt"), "::::", "", "", false), 0);
  EXPECT_EQ(FtpUploadFile(dir.file("up.txt"), "", "", "", false), 0);
  EXPECT_EQ(HttpDownloadFile("ftp://127.0.0.1:9/x", dir.file("d.txt"), "", "", false), 0);
  EXPECT_EQ(FtpDownloadFile("http://127.0.0.1:9/x", dir.file("d.txt"), "", "", false), 0);
  EXPECT_FALSE(grum::net::LastNetError().empty());
  // Both downloads named this target, so one check shows that neither created it.
  EXPECT_FALSE(std::filesystem::exists(dir.file("d.txt")));
}

// HTTP by the standard library's server, FTP by a minimal server that knows
// what libcurl sends (USER, PASS, PWD, CWD, MKD, EPSV, PASV, TYPE, SIZE, RETR,
// STOR). Every FTP command is logged to <root>/../ftp.log.
const char* kServerScript = R"PY(
import os, socket, socketserver, sys, threading, http.server
root, portfile = sys.argv[1], sys.argv[2]
log = open(os.path.join(os.path.dirname(root), 'ftp.log'), 'a', buffering=1)

class Http(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=root, **k)
    def log_message(self, *a):
        pass

class Ftp(socketserver.StreamRequestHandler):
    def say(self, text):
        self.wfile.write((text + '\r\n').encode())
        self.wfile.flush()
    def real(self, cwd, arg):
        p = arg if arg.startswith('/') else cwd.rstrip('/') + '/' + arg
        p = os.path.normpath('/' + p)
        return p, os.path.join(root, p.lstrip('/'))
    def data(self, listener):
        listener.settimeout(10)
        conn, _ = listener.accept()
        listener.close()
        return conn
    def handle(self):
        cwd, listener, user = '/', None, ''
        self.say('220 bereit')
        while True:
            line = self.rfile.readline()
            if not line:
                return
            line = line.decode('utf-8', 'replace').rstrip('\r\n')
            log.write(line + '\n')
            cmd, _, arg = line.partition(' ')
            cmd = cmd.upper()
            if cmd == 'USER':
                user = arg
                self.say('331 Passwort')
            elif cmd == 'PASS':
                ok = user == 'anonymous' or (user == 'tester' and arg == 'geheim')
                self.say('230 ok' if ok else '530 abgelehnt')
            elif cmd == 'PWD':
                self.say('257 "%s"' % cwd)
            elif cmd == 'CWD':
                p, r = self.real(cwd, arg)
                if os.path.isdir(r):
                    cwd = p
                    self.say('250 ok')
                else:
                    self.say('550 kein Ordner')
            elif cmd == 'MKD':
                p, r = self.real(cwd, arg)
                try:
                    os.mkdir(r)
                    self.say('257 "%s"' % p)
                except OSError:
                    self.say('550 nicht angelegt')
            elif cmd == 'TYPE':
                self.say('200 ok')
            elif cmd in ('EPSV', 'PASV'):
                listener = socket.socket()
                listener.bind(('127.0.0.1', 0))
                listener.listen(1)
                port = listener.getsockname()[1]
                if cmd == 'EPSV':
                    self.say('229 Entering Extended Passive Mode (|||%d|)' % port)
                else:
                    self.say('227 Entering Passive Mode (127,0,0,1,%d,%d)' % (port >> 8, port & 255))
            elif cmd == 'SIZE':
                p, r = self.real(cwd, arg)
                self.say('213 %d' % os.path.getsize(r) if os.path.isfile(r) else '550 fehlt')
            elif cmd == 'RETR':
                p, r = self.real(cwd, arg)
                if not os.path.isfile(r):
                    self.say('550 fehlt')
                    continue
                self.say('150 sende')
                conn = self.data(listener)
                with open(r, 'rb') as f:
                    conn.sendall(f.read())
                conn.close()
                self.say('226 fertig')
            elif cmd == 'STOR':
                p, r = self.real(cwd, arg)
                self.say('150 empfange')
                conn = self.data(listener)
                with open(r, 'wb') as f:
                    while True:
                        b = conn.recv(65536)
                        if not b:
                            break
                        f.write(b)
                conn.close()
                self.say('226 fertig')
            elif cmd == 'QUIT':
                self.say('221 tschuess')
                return
            else:
                self.say('502 nicht unterstuetzt')

class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

def watchdog():
    # Ends with the test that started it, also when that test dies.
    import time
    parent, started = os.getppid(), time.time()
    while os.getppid() == parent and time.time() - started < 600:
        time.sleep(0.5)
    os._exit(0)

threading.Thread(target=watchdog, daemon=True).start()
httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Http)
threading.Thread(target=httpd.serve_forever, daemon=True).start()
ftpd = Server(('127.0.0.1', 0), Ftp)
with open(portfile + '.tmp', 'w') as f:
    f.write('%d %d\n' % (httpd.server_address[1], ftpd.server_address[1]))
os.rename(portfile + '.tmp', portfile)
ftpd.serve_forever()
)PY";

// One server process serves the whole suite, because starting Python for each test would be slow.
// Its folder, process and ports are therefore static, while local_ is new for each test. Files
// that a test puts under root_ stay there for the tests after it, so the tests use different
// remote names.
class ServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    root_ = dir_->file("root");
    // The space in the folder name gives the HTTP test a path that has to be escaped in the
    // address.
    std::filesystem::create_directories(root_ + "/pub/mit leer");
    WriteFile(dir_->file("server.py"), kServerScript);
    grum::proc::PosixRunner runner;
    // The script renames its ports file into place once both servers listen.
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // Set up before the process starts, so the rename cannot slip by unnoticed. The script writes
    // "ports.tmp" first and then renames it, so a file named "ports" is complete as soon as it
    // exists.
    if (watch >= 0) inotify_add_watch(watch, dir_->path().c_str(), IN_MOVED_TO);
    // release() passes ownership to the raw static pointer, and TearDownTestSuite deletes it.
    process_ = runner.Start({"python3", dir_->file("server.py"), root_, dir_->file("ports")}).release();
    // Wait until the servers have written their ports or the script died,
    // however long a busy machine takes to start it.
    while (process_ && !std::filesystem::exists(dir_->file("ports")) && process_->Running()) {
      // If inotify was not available, watch is -1. poll ignores a negative descriptor and just
      // times out, so the loop then looks for the file every 100 ms.
      pollfd ready{watch, POLLIN, 0};
      // The time limit is needed even with a working watch: a script that dies renames nothing,
      // and the loop must come round to ask Running().
      if (poll(&ready, 1, 100) > 0) {
        char events[4096];
        // Empties the event queue, otherwise poll would return at once on every later round. The
        // read ends the loop because the descriptor is non-blocking; a blocking one would hang
        // here once the queue is empty.
        while (read(watch, events, sizeof events) > 0) {
        }
      }
    }
    if (watch >= 0) close(watch);
    if (!process_) return;
    // If the script died there is no file to open. The extraction then leaves both ports at 0,
    // which SetUp takes as the sign that no server runs.
    std::ifstream in(dir_->file("ports"));
    in >> httpPort_ >> ftpPort_;
  }
  // The process is stopped and waited for before the folder goes, since the script serves from
  // that folder and keeps its log open there. Resetting the pointers lets the suite be set up
  // again in the same process.
  static void TearDownTestSuite() {
    if (process_) {
      process_->Terminate();
      process_->Wait(5000);
      delete process_;
      process_ = nullptr;
    }
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    // Skipping here keeps the test body from running, so a machine without Python reports skipped
    // tests and not failed ones.
    if (httpPort_ == 0 || ftpPort_ == 0) GTEST_SKIP() << "no local server (python3 missing?)";
    grum::net::SetTimeouts(10000, 10000);
  }
  // The path must begin with a slash and already be escaped, because it is appended to the port as
  // it is.
  static std::string Http(const std::string& path) { return "http://127.0.0.1:" + std::to_string(httpPort_) + path; }
  static std::string Ftp(const std::string& path) { return "ftp://127.0.0.1:" + std::to_string(ftpPort_) + path; }
  // Lists one level, folders included. The names are sorted because a directory iterator promises
  // no order, and the tests compare the whole list.
  static std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  static TempDir* dir_;
  // Both servers use this folder as their root, so a test can place or read a remote file directly
  // on disk without a transfer.
  static std::string root_;
  static grum::proc::Process* process_;
  // Zero means that no server is running.
  static int httpPort_, ftpPort_;
  TempDir local_;
};

TempDir* ServerTest::dir_ = nullptr;
std::string ServerTest::root_;
grum::proc::Process* ServerTest::process_ = nullptr;
int ServerTest::httpPort_ = 0;
int ServerTest::ftpPort_ = 0;

TEST_F(ServerTest, HttpDownloadIntoANewFolder) {
  std::string bytes;
  // 7 and 256 have no common factor, so every run of 256 bytes holds each value once, among them
  // zero bytes and line ends. Code that treated the data as text would damage it.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7 % 256);  // several blocks, all byte values
  WriteFile(root_ + "/pub/mit leer/daten.bin", bytes);
  // Neither "neu" nor "unter" exists yet, so the download has to create two levels of folders.
  const std::string target = local_.file("neu/unter/daten.bin");
  // The script's HTTP server does not ask for a login, so made-up credentials must not hinder the
  // download.
  EXPECT_EQ(HttpDownloadFile(Http("/pub/mit%20leer/daten.bin"), target, "wer", "egal", true), 1)
      << grum::net::LastNetError();
  EXPECT_EQ(ReadFile(target), bytes);
  // The target has to be alone in its folder, with no temporary file left beside it.
  EXPECT_EQ(FilesIn(local_.file("neu/unter")), std::vector<std::string>{"daten.bin"});
}

TEST_F(ServerTest, FailedHttpDownloadKeepsTheOldFile) {
  const std::string target = local_.file("alt.txt");
  WriteFile(target, "alter Inhalt");
  EXPECT_EQ(HttpDownloadFile(Http("/gibt/es/nicht.txt"), target, "", "", false), 0);
  // The server answers a missing file with status 404, and the error text has to carry that
  // number.
  EXPECT_NE(grum::net::LastNetError().find("404"), std::string::npos) << grum::net::LastNetError();
  // The target must stay untouched until a transfer has succeeded. Opening it for writing up front
  // would have emptied it.
  EXPECT_EQ(ReadFile(target), "alter Inhalt");
  EXPECT_EQ(FilesIn(local_.path().string()), std::vector<std::string>{"alt.txt"});  // no temp file left
}

TEST_F(ServerTest, FtpDownloadAnonymousAndWithUser) {
  WriteFile(root_ + "/pub/liesmich.txt", "Zeile 1\nZeile 2\n");
  // An empty user name has to lead to an anonymous login. The script lets "anonymous" in with any
  // password, but "tester" only with the right one.
  EXPECT_EQ(FtpDownloadFile(Ftp("/pub/liesmich.txt"), local_.file("a.txt"), "", "", false), 1)
      << grum::net::LastNetError();
  EXPECT_EQ(ReadFile(local_.file("a.txt")), "Zeile 1\nZeile 2\n");
  // The outcome is judged by the file's content here, not by a return value.
  FtpReadFile(Ftp("/pub/liesmich.txt"), local_.file("b.txt"), "tester", "geheim", true);
  EXPECT_EQ(ReadFile(local_.file("b.txt")), "Zeile 1\nZeile 2\n");
  // The log lies beside the root and grows over the whole suite, so the test searches it for
  // commands instead of comparing it as a whole.
  const std::string log = ReadFile(dir_->file("ftp.log"));
  EXPECT_NE(log.find("USER tester"), std::string::npos);
  // The script sends the same bytes whatever type was asked for, so the file contents cannot tell
  // the two modes apart. The logged commands can.
  EXPECT_NE(log.find("TYPE A"), std::string::npos);  // text mode
  EXPECT_NE(log.find("TYPE I"), std::string::npos);  // binary mode

  // The wrong password is answered with 530, the missing file on the next line with 550. Both
  // calls name the same target, so the single check after them covers both.
  EXPECT_EQ(FtpDownloadFile(Ftp("/pub/liesmich.txt"), local_.file("c.txt"), "tester", "falsch", false), 0);
  EXPECT_EQ(FtpDownloadFile(Ftp("/pub/fehlt.txt"), local_.file("c.txt"), "", "", false), 0);
  EXPECT_FALSE(std::filesystem::exists(local_.file("c.txt")));
}

TEST_F(ServerTest, FtpUploadCreatesTheRemoteFolder) {
  WriteFile(local_.file("hoch.txt"), "hochgeladen");
  // Two folder levels are missing on the server. MKD in the script makes one level at a time and
  // fails without its parent, so "ablage" has to be created before "2024". Without the folder,
  // STOR could not open its file.
  EXPECT_EQ(FtpUploadFile(local_.file("hoch.txt"), Ftp("/ablage/2024/hoch.txt"), "tester", "geheim", false), 1)
      << grum::net::LastNetError();
  EXPECT_EQ(ReadFile(root_ + "/ablage/2024/hoch.txt"), "hochgeladen");
  // Into the existing folder again (its creation is not checked).
  WriteFile(local_.file("hoch.txt"), "neu");
  // The script answers MKD with 550 for a folder that already exists, and such a reply must not
  // make the upload fail.
  EXPECT_EQ(FtpUploadFile(local_.file("hoch.txt"), Ftp("/ablage/2024/hoch.txt"), "tester", "geheim", false), 1);
  // The new text is shorter than the old one, so an exact match shows that the remote file was
  // replaced, with nothing of "hochgeladen" left.
  EXPECT_EQ(ReadFile(root_ + "/ablage/2024/hoch.txt"), "neu");
  // A local file that cannot be found is reported as 0, like a failed transfer.
  EXPECT_EQ(FtpUploadFile(local_.file("fehlt.txt"), Ftp("/ablage/x.txt"), "", "", false), 0);
}

}  // namespace
