#pragma once
// A report component: one layout (a built-in one from a resource, replaced
// by a template file when one loads), its report variables, the data sets it
// may read, and the print settings (printer name, copies, print dialog).
// Prepare() turns layout, variables and data into finished pages; Print()
// hands them to the print sink in force.
#include "platform/report/prepared_report.h"
#include "platform/report/report_dataset.h"
#include "platform/report/report_model.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A report error: a template that does not load, a printer that is not
// there, a print that failed. The message is for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class Report {
public:
    explicit Report(QString componentName = {});

    const QString& componentName() const { return componentName_; }

    // The report's name (shown in the preview, the print queue and Zakr).
    QString ReportName;
    QString PrinterName;
    int Copies = 1;
    bool ShowPrintDialog = false;
    // The report font's family for memos marked with the report font.
    QString ReportFont;

    // The layout in force.
    ReportLayout& layout() { return layout_; }
    const ReportLayout& layout() const { return layout_; }

    // The built-in layout: a template in our format (a resource path). Loaded
    // at once; it is also what a failed template load leaves in force.
    void setBuiltInLayout(const QString& resourcePath);
    const QString& builtInLayout() const { return builtIn_; }
    void resetToBuiltIn();

    // Loads a template file. On success its layout stays in force for the
    // run (until another load). On failure the layout in force stays and a
    // ReportError with the message is thrown.
    void loadFromFile(const QString& path);
    void saveToFile(const QString& path) const;
    // The file the layout in force came from (empty: the built-in one).
    const QString& loadedFile() const { return loadedFile_; }

    // Report variables: names compared without case; setting an unknown
    // name creates it; values are expressions (a text is a quoted literal)
    // and are kept between uses.
    void setVariable(const QString& name, const QString& expression);
    QString variable(const QString& name) const;
    bool hasVariable(const QString& name) const;
    QStringList variableNames() const;
    void clearVariables();

    // Data sets the layout may read, found by name without case. Not owned.
    void addDataSet(ReportDataSet* dataSet);
    ReportDataSet* dataSet(const QString& name) const;
    const std::vector<ReportDataSet*>& dataSets() const { return dataSets_; }

    // An object (memo, picture, line, chart), band or page of the layout by
    // name; nullptr when the layout has none (no error).
    ReportObject* findObject(const QString& name);
    ReportBand* findBand(const QString& name);
    ReportPage* findPage(const QString& name);
    // Sets the visibility of the object, band or page of that name; false
    // when there is none.
    bool setVisible(const QString& name, bool visible);

    // Builds the finished pages from the layout, the variables and the data.
    const PreparedReport& Prepare();
    // Called at the end of every Prepare with the finished pages, for a
    // caller that adds pages made elsewhere (another report's pages).
    std::function<void(PreparedReport&)> AfterPrepare;
    // The pages of the last Prepare.
    const PreparedReport& prepared() const { return prepared_; }

    // Sends the prepared pages to PrinterName with Copies through the print
    // sink in force. Throws ReportError when the printer is unknown or the
    // print fails.
    void Print();
    // Prepare, then Print.
    void PrepareAndPrint();

private:
    QString componentName_;
    ReportLayout layout_;
    QString builtIn_;
    QString loadedFile_;
    QHash<QString, std::pair<QString, QString>> variables_; // lower-case name -> (name, expression)
    QStringList variableOrder_;
    std::vector<ReportDataSet*> dataSets_;
    PreparedReport prepared_;
};
