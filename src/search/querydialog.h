#pragma once

#include "search/querybuilder.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct Session;

// frmQuery: up to seven terms joined by AND or OR. It loads with the terms of the run's last query and
// every connector at "AND", and writes its terms back into the session when it is unloaded.
class QueryDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueryDialog)

public:
    enum Button { Ok = 0, ClearForm = 1, Cancel = 2 };

    explicit QueryDialog(Session &session, QWidget *parent = nullptr);

    QueryBuilder::Terms terms() const;
    QueryBuilder::Connectors connectors() const;
    bool viewAsHeaders() const;

    QLineEdit *termBox(int index) const { return m_txtQuery.at(static_cast<size_t>(index)); }
    QComboBox *connectorBox(int index) const { return m_cboAndOr.at(static_cast<size_t>(index)); }
    QCheckBox *headerBox() const { return m_chkHeader; }
    QPushButton *button(int index) const { return m_cmdQuery.at(static_cast<size_t>(index)); }

    // Empties every term box and sets every connector to "OR".
    void clearForm();
    // The unload: the terms go back into the session, and the dialog closes and goes.
    void unload();
    bool isUnloading() const { return m_unloading; }

signals:
    void okPressed();
    void cancelPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    Session &m_session;
    QCheckBox *m_chkHeader = nullptr;
    std::array<QLineEdit *, QueryBuilder::termCount> m_txtQuery{};
    std::array<QComboBox *, QueryBuilder::termCount - 1> m_cboAndOr{};
    std::array<QPushButton *, 3> m_cmdQuery{};
    bool m_unloading = false;
};
