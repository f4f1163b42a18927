#pragma once
// A data set is a data file the project holds. It keeps the complete text of
// the file (TStoredText), writes them into the project file and parses them again
// after the project is loaded, so the project never depends on the imported
// file staying where it was. Tdataset is the base of every data-set kind; it
// owns the stored text, writes and reads the common project block and gives
// the kinds a small line and item reader over the stored text.

#include "data/StoredText.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFileParser;

class Tdataset {
public:
    Tdataset() = default;
    virtual ~Tdataset() = default;
    Tdataset(const Tdataset &) = delete;
    Tdataset &operator=(const Tdataset &) = delete;

    int ln = 0;       // index of the next stored line; after a read, the 1-based number of the line read
    QString line;     // unconsumed remainder of the current stored line
    QString Name;     // the data set's name in the project
    QString filename; // full name of the file the text came from; may be empty
    TStoredText text; // the stored lines of the file, exactly as read
    bool changed = false;
    int Ports = 0;
    QChar Comment = u'!';

    // Writes the common part of the project block; kinds write their kind line first.
    virtual void AddText(QStringList &r, const QString &indent) const;
    // Parses text into the kind's data. Raises on failure and then keeps the
    // data it held before.
    virtual void Translate(bool Check) = 0;
    virtual void Compile() = 0;
    virtual void Reload() = 0;
    // A copy of the data set; the base makes none.
    virtual std::unique_ptr<Tdataset> Clone() const { return nullptr; }
    virtual void ImportFile(const QString &Filename) = 0;
    // Reads the common part of the project block (after the kind line).
    virtual void Load(TFileParser &r);
    // The kind word of the project block ("SNP", ...).
    virtual QString KindWord() const = 0;

    void SetText(const QStringList &r);
    void SetText(const TStoredText &r);
    QByteArray SavetoStream() const;
    void LoadFromStream(const QByteArray &m);

    // Line and item reader over the stored text.
    QString Getline();
    QString GetlineX();
    QString GetItem();
    QString GetIdent();
    int Getint();
    double Getfloat();
    double GetfloatX();
    void Expect(const QString &s);
    void ExpectIdent(const QString &s);

    // The file a refusal of the text names: the data set's file, or its
    // name in the project when it has none.
    QString FileShown() const { return filename.isEmpty() ? Name : filename; }
};

// The lines of a data file written by another program (encoding as
// DecodeFileText finds it). Raises "<file>: The file cannot be opened: ..."
// when it cannot be read and the size message past 256 MB
// (platform/WholeFile.h).
QStringList ReadDataFileText(const QString &fn);
// The same text as a data set keeps it.
TStoredText ReadDataFileStoredText(const QString &fn, const QString &kind = QStringLiteral("a data file"));

// Makes an empty data set of the kind named by its kind word; nullptr for a
// kind this program does not hold.
std::unique_ptr<Tdataset> CreateDataset(const QString &kindWord);

// Makes an empty data set of the kind a file's name asks for, tested in
// this order: Touchstone, swept load-pull, load-pull, MDIF, IBIS; nullptr
// for a file of no known kind.
std::unique_ptr<Tdataset> CreateDatasetForFile(const QString &fn);

// Reads a project data block whose kind line ("Datafile=...") the reader has
// just read with GetLine. An unknown kind skips the block up to "EndData" and
// raises, so the loader can report it and go on with the next block.
std::unique_ptr<Tdataset> ReadDatasetBlock(TFileParser &r);

// An owning list of data sets.
class Tdatafiles {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    Tdataset *GetItems(int Aindex) const { return FItems.at(static_cast<std::size_t>(Aindex)).get(); }
    void Add(std::unique_ptr<Tdataset> d) { FItems.push_back(std::move(d)); }
    void Delete(int Aindex) { FItems.erase(FItems.begin() + Aindex); }
    void Clear() { FItems.clear(); }
    // The last data set whose Name equals Aname without regard to case.
    Tdataset *find(const QString &Aname) const;

private:
    std::vector<std::unique_ptr<Tdataset>> FItems;
};
