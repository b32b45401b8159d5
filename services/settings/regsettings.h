// The suite's user settings: a small key-value store under the suite's
// settings key, the start-up log, recent projects, project-relative paths,
// registry references in descriptor texts, and the letterhead lines kept by
// the RTF writer.
#pragma once

#include <string>
#include <vector>

class CRegSettings {
 public:
  CRegSettings();
  virtual ~CRegSettings();
  CRegSettings(const CRegSettings&) = delete;
  CRegSettings& operator=(const CRegSettings&) = delete;

  // Section "" is the settings key itself. The output takes the default
  // first; a stored value that does not parse leaves the default.
  void GetInt(const std::string& section, const std::string& name, int& out, int def);
  void GetDouble(const std::string& section, const std::string& name, double& out, double def);
  void GetString(const std::string& section, const std::string& name, std::string& out, const std::string& def);
  int GetInt(const std::string& section, const std::string& name, int def) {
    int v = def;
    GetInt(section, name, v, def);
    return v;
  }
  double GetDouble(const std::string& section, const std::string& name, double def) {
    double v = def;
    GetDouble(section, name, v, def);
    return v;
  }
  std::string GetString(const std::string& section, const std::string& name, const std::string& def) {
    std::string v;
    GetString(section, name, v, def);
    return v;
  }
  // Returns false (after the message) when the key cannot be created.
  bool SetString(const std::string& section, const std::string& name, const std::string& text,
                 const std::string& baseKey = "");
  bool SetInt(const std::string& section, const std::string& name, int value);
  bool SetDouble(const std::string& section, const std::string& name, double value);

  void SaveStartSettings();
  // Expands the first "[$HLM\key\value]" or "[$HCU\key\value]" reference of `text`.
  void ExpandRegistryRefs(std::string& text) const;
  bool MakeAbsolutePath(std::string& path) const;
  bool MakeRelativePath(std::string& path) const;
  void AddRecentProject(const std::string& project);
  int GetRecentProjects(std::vector<std::string>& out) const;
  // The project folder; without one stored, the user's documents folder.
  std::string EnsureProjectDir();
  void CollectSupportFiles(std::vector<std::string>& out);

  // Fields, in the order the settings keep them.
  std::string projectDir;
  std::string settingsKey;
  std::string lister;
  std::string radiruPath;
  std::string vorlage;
  std::string customer[5];
  std::string lastProject;
  std::string userName;
  std::string userMatDoc;
  std::string defaultNorm;
  std::vector<std::string> projectLRU;
  int mainWinRectX1 = 0, mainWinRectY1 = 0, mainWinRectX2 = 0, mainWinRectY2 = 0;
  int mainSplitterPos = 200;
  int leftSplitterPos = 540;
  int leftTopSplitterPos = 210;
  int dispFlags = 127;
  int animFlag = 0;
  int posListCol = 31;
  int createPosWithVText = 0;
  int bSaveOnExit = 0;
  int bShowInfoScreen = 1;
  double progVersion = 2.42;
};

// The process's settings object, created on first use.
CRegSettings& GlobalSettings();

// Appends the folder and one line per file ("\t%-18s%9s %s": time, size, name),
// then recurses into the subfolders (sorted by name).
void ListFolderFiles(const std::string& folder, std::vector<std::string>& out);

// Open a file of the host program folder or of the suite root (help,
// documents) with the desktop's viewer, without waiting. 0 when the file is
// not there or the viewer cannot be started (the reason is shown, for a
// missing help file that the help is not installed); the file name may use
// "\" and differ in case from the file on disk.
int OpenHostFolderFile(const std::string& name);
int OpenSuiteRootFile(const std::string& name);
// The same for a help file of any kind: a missing one is said in the words
// every help button uses.
int OpenHostFolderHelp(const std::string& name);
int OpenSuiteRootHelp(const std::string& name);

// The settings call of the RTF writer: "gets/<name>" reads the value into
// `inout` (left as it is when none is stored), "sets/<name>" stores `inout`.
// Returns false for an unknown command.
bool RtfWriterSettings(const std::string& command, std::string& inout);
