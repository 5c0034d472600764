/*
 * Lets the reader pick engine, language, voice, rate and pitch, and hands the result out as a
 * VoiceChoice. It talks to no engine itself: it signals what is wanted, and setCatalog() or
 * setProblem() brings the answer. The lists depend on each other, as a new engine needs a new
 * catalog while a new language only refills the voices from the catalog held. m_filling keeps the
 * language list from refilling the voices while setCatalog() is still building it.
 */
#include "speech/voicedialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

QSlider *levelSlider(QWidget *parent, const QString &name, const QString &accessible)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setAccessibleName(accessible);
    // A slider holds whole numbers, so -1 to 1 is spread over levelSteps steps on each side of 0.
    slider->setRange(-VoiceDialog::levelSteps, VoiceDialog::levelSteps);
    slider->setPageStep(2);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

QComboBox *namedCombo(QWidget *parent, const QString &name, const QString &accessible)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(accessible);
    return combo;
}

// "speechd" is what Qt calls speech-dispatcher.
QString engineCaption(const QString &engine)
{
    // Only the caption changes; the engine's own name stays with the entry as its data.
    return engine == QLatin1String("speechd") ? QStringLiteral("speech-dispatcher") : engine;
}

} // namespace

// Opens before any voices are known: the lists stay empty until the first setCatalog(), and
// `choice` is kept to find the reader's voice in it.
VoiceDialog::VoiceDialog(const VoiceChoice &choice, QWidget *parent)
    : QDialog(parent),
      m_choice(choice),
      m_engine(namedCombo(this, QStringLiteral("cboEngine"), QStringLiteral("Engine"))),
      m_language(namedCombo(this, QStringLiteral("cboLanguage"), QStringLiteral("Language"))),
      m_voice(namedCombo(this, QStringLiteral("cboVoice"), QStringLiteral("Voice"))),
      m_rate(levelSlider(this, QStringLiteral("sldRate"), QStringLiteral("Rate"))),
      m_pitch(levelSlider(this, QStringLiteral("sldPitch"), QStringLiteral("Pitch"))),
      m_status(new QLabel(QStringLiteral("Looking for voices..."), this)),
      m_try(new QPushButton(QStringLiteral("&Try"), this))
{
    setObjectName(QStringLiteral("frmVoice"));
    setWindowTitle(QStringLiteral("Read Aloud Voice"));
    m_voice->setMaxVisibleItems(20);
    m_status->setObjectName(QStringLiteral("lblVoiceStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_try->setObjectName(QStringLiteral("cmdTry"));
    m_try->setAccessibleName(QStringLiteral("Try"));
    // Rounded to the nearest step: a stored fraction times levelSteps can fall just below a whole
    // number, and cutting it off would lower the level by one.
    m_rate->setValue(static_cast<int>(std::lround(choice.rate * levelSteps)));
    m_pitch->setValue(static_cast<int>(std::lround(choice.pitch * levelSteps)));

    auto *form = new QFormLayout;
    auto addRow = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        // The buddy makes the letter marked in the caption move the focus to the field.
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("&Engine:"), m_engine);
    addRow(QStringLiteral("&Language:"), m_language);
    addRow(QStringLiteral("&Voice:"), m_voice);
    addRow(QStringLiteral("&Rate:"), m_rate);
    addRow(QStringLiteral("&Pitch:"), m_pitch);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    // The action role keeps the dialog open when the button is pressed, so several voices can be
    // tried.
    buttons->addButton(m_try, QDialogButtonBox::ActionRole);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    // The engine list stays enabled, so another engine can be chosen even when this one has a
    // problem.
    m_language->setEnabled(false);
    m_voice->setEnabled(false);
    m_try->setEnabled(false);
    // activated comes only from the reader's own choice, so filling the list in setCatalog() does
    // not ask for the engine again.
    connect(m_engine, &QComboBox::activated, this, &VoiceDialog::chooseEngine);
    // This signal also comes when code changes the index, which is why fillVoices() looks at
    // m_filling.
    connect(m_language, &QComboBox::currentIndexChanged, this, &VoiceDialog::fillVoices);
    connect(m_try, &QPushButton::clicked, this, [this] { emit tryWanted(this->choice()); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Told before the dialog closes, while the fields still hold what was chosen.
        emit choiceAccepted(this->choice());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

VoiceDialog::~VoiceDialog() = default;

void VoiceDialog::setCatalog(const VoiceCatalog &catalog)
{
    // Stored first, because fillVoices() reads the voices from it.
    m_catalog = catalog;
    m_filling = true;
    m_engine->clear();
    for (const QString &engine : catalog.engines)
        m_engine->addItem(engineCaption(engine), engine);
    // Looked up by the engine's own name and not its caption. If it is not in the list, nothing is
    // selected and choice() falls back to the engine the dialog was opened with.
    m_engine->setCurrentIndex(m_engine->findData(catalog.inForce.engine));
    // The reader's own language and voice where this engine has them, else the engine's.
    const QString locale = catalog.voices.contains(m_choice.locale) && m_choice.engine == catalog.inForce.engine
                               ? m_choice.locale
                               : catalog.inForce.locale;
    m_language->clear();
    for (const QLocale &l : catalog.locales)
        m_language->addItem(QStringLiteral("%1 (%2)").arg(QLocale::languageToString(l.language()),
                                                          QLocale::territoryToString(l.territory())),
                            l.name());
    // Sorted by caption before the language is looked up, since sorting moves the rows.
    m_language->model()->sort(0);
    m_language->setCurrentIndex(m_language->findData(locale));
    m_filling = false;
    // Called by hand, as the changes made while m_filling was set were ignored. The voice can be
    // looked up only after this.
    fillVoices();
    // A voice name counts only within its own engine, so the reader's is used only when that
    // engine is in force and the selected language has the voice.
    const QString voice = m_choice.engine == catalog.inForce.engine && m_voice->findText(m_choice.voice) >= 0
                              ? m_choice.voice
                              : catalog.inForce.voice;
    // findText() gives -1 for a name that is not there, and the first voice is taken instead.
    m_voice->setCurrentIndex(std::max(0, m_voice->findText(voice)));
    m_language->setEnabled(true);
    m_voice->setEnabled(true);
    m_try->setEnabled(true);
    m_status->setText(QStringLiteral("%1 voices in %2 languages.")
                          .arg(catalog.voices.value(m_language->currentData().toString()).size())
                          .arg(catalog.locales.size()));
}

// Language and voice are left as they stand: after chooseEngine() they stay disabled until a
// catalog arrives.
void VoiceDialog::setProblem(const QString &message)
{
    m_status->setText(message);
    m_try->setEnabled(false);
}

void VoiceDialog::fillVoices()
{
    if (m_filling)
        return;
    // Read before clear() empties it, so a voice with the same name in the new language stays
    // selected; otherwise the first is taken.
    const QString current = m_voice->currentText();
    m_voice->clear();
    m_voice->addItems(m_catalog.voices.value(m_language->currentData().toString()));
    m_voice->setCurrentIndex(std::max(0, m_voice->findText(current)));
}

// The fields that depend on the engine are disabled until the answer comes, since they still show
// the old engine's voices.
void VoiceDialog::chooseEngine()
{
    m_status->setText(QStringLiteral("Looking for voices..."));
    m_language->setEnabled(false);
    m_voice->setEnabled(false);
    m_try->setEnabled(false);
    VoiceChoice wanted = choice();
    // Language and voice names belong to the engine before; empty ones let the new engine choose,
    // while rate and pitch carry over.
    wanted.locale.clear();
    wanted.voice.clear();
    emit engineChosen(wanted);
}

VoiceChoice VoiceDialog::choice() const
{
    VoiceChoice chosen;
    chosen.engine = m_engine->currentData().toString();
    // Before the first catalog the list has no entry, and the engine the dialog was opened with
    // stands in.
    if (chosen.engine.isEmpty())
        chosen.engine = m_choice.engine;
    chosen.locale = m_language->currentData().toString();
    chosen.voice = m_voice->currentText();
    // Made a double before dividing: a slider at half its range gives 0.5, where whole-number
    // division would give 0.
    chosen.rate = static_cast<double>(m_rate->value()) / levelSteps;
    chosen.pitch = static_cast<double>(m_pitch->value()) / levelSteps;
    return chosen;
}
