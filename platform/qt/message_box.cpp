// MessageBoxA over QMessageBox. On the window thread the box is modal to its
// owner, with a nested loop that keeps serving; from another thread it is
// shown on the window thread without modality and the caller waits for the
// answer while the program stays usable. Boxes are never Qt-modal and never
// Qt children of their owner, whose disabling would disable them too.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "platform/qt/deferred_deletion.h"
#include "platform/qt/layer_texts.h"
#include "platform/qt/modal_loop.h"
#include "platform/qt/pending_result.h"
#include "platform/qt/thread_handoff.h"

namespace {

constexpr UINT kButtonsMask = 0x0000000F;
constexpr UINT kIconMask = 0x000000F0;
constexpr UINT kAbortRetryIgnore = 2;
constexpr UINT kYesNoCancel = 3;
constexpr UINT kRetryCancel = 5;

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

struct ButtonSet {
    UINT flags;
    ButtonChoice buttons[3];
    int count;
    bool escapes;  // whether Escape and the close box answer (with the last button)
};

// The platform's button sets with their results; the first button is the
// default one. Their texts are the layer's (BoxButtonText).
const ButtonSet buttonSets[] = {
    {MB_OK, {{QMessageBox::Ok, IDOK}}, 1, true},
    {MB_OKCANCEL, {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}, 2, true},
    {kAbortRetryIgnore,
     {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}},
     3,
     false},
    {kYesNoCancel, {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}, 3, true},
    {MB_YESNO, {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}, 2, false},
    {kRetryCancel, {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}, 2, true},
};

const ButtonSet& ButtonSetFor(UINT type) {
    for (const ButtonSet& set : buttonSets) {
        if (set.flags == (type & kButtonsMask)) return set;
    }
    return buttonSets[0];
}

QMessageBox::Icon IconFor(UINT type) {
    switch (type & kIconMask) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// Keeps Escape and the close box from answering a box that, on the platform,
// has no way to be dismissed without one of its buttons.
class NoEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        return QObject::eventFilter(watched, event);
    }
};

using Answer = std::function<void(int)>;

struct OpenBox {
    std::uint64_t id;
    QPointer<QMessageBox> box;
    Answer answered;
    std::uint64_t ownerWatch;
};

// The boxes on screen; window thread only.
std::list<OpenBox>& OpenBoxes() {
    static auto* boxes = new std::list<OpenBox>;
    return *boxes;
}

// Takes a box off the screen and tells its caller the answer, once.
void Finish(std::list<OpenBox>::iterator entry, int answer) {
    OpenBox open = std::move(*entry);
    OpenBoxes().erase(entry);
    StopWatchingOwner(open.ownerWatch);
    // While Qt's application object goes, its widgets are not touched.
    if (open.box && !QCoreApplication::closingDown()) {
        QObject::disconnect(open.box, nullptr, nullptr, nullptr);
        open.box->hide();
        DeleteWhenUnused(open.box);
    }
    open.answered(answer);
}

void FinishBox(std::uint64_t id, int answer) {
    for (auto entry = OpenBoxes().begin(); entry != OpenBoxes().end(); ++entry) {
        if (entry->id == id) return Finish(entry, answer);
    }
}

// When the window thread ends, every open box goes and its caller gets 0, as
// from a call that failed.
void CloseAllWhenWindowThreadEnds() {
    static const bool registered = [] {
        OnWindowThreadEnd([] {
            while (!OpenBoxes().empty()) Finish(OpenBoxes().begin(), 0);
        });
        return true;
    }();
    (void)registered;
}

// Shows a box; answered gets the result when a button ends it. Window thread.
std::uint64_t ShowBox(HWND owner, const QString& text, const QString& caption, UINT type, Answer answered) {
    CloseAllWhenWindowThreadEnds();
    auto* box = new QMessageBox;
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(caption);
    box->setText(text);
    box->setIcon(IconFor(type));
    const ButtonSet& set = ButtonSetFor(type);
    for (int i = 0; i < set.count; ++i) {
        QAbstractButton* button = box->addButton(set.buttons[i].button);
        button->setText(BoxButtonText(set.buttons[i].button));
        if (i == 0) box->setDefaultButton(set.buttons[i].button);
    }
    if (set.escapes) {
        box->setEscapeButton(box->button(set.buttons[set.count - 1].button));
    } else {
        box->installEventFilter(new NoEscape(box));
    }
    static std::uint64_t lastId = 0;
    std::uint64_t id = ++lastId;
    QObject::connect(box, &QMessageBox::finished, box, [box, &set, id] {
        QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
        int answer = 0;
        for (int i = 0; i < set.count; ++i) {
            if (set.buttons[i].button == clicked) answer = set.buttons[i].result;
        }
        FinishBox(id, answer);
    });
    // A box whose owner is destroyed goes with it, answered with 0.
    const std::uint64_t watch = WatchOwner(TopLevelOwner(owner), [id] { FinishBox(id, 0); });
    OpenBoxes().push_back({id, box, std::move(answered), watch});
    PlaceOverOwner(box, owner);
    box->show();
    return id;
}

int ModalBox(HWND owner, const QString& text, const QString& caption, UINT type) {
    std::optional<int> answer;
    OwnerDisabled disabled(TopLevelOwner(owner));
    std::uint64_t id = ShowBox(owner, text, caption, type, [&answer](int value) {
        answer = value;
        WakeModalLoop();
    });
    RunModalLoop([&] { return answer.has_value(); });
    // The loop can end first, when the window thread is over: the box goes too.
    if (!answer) FinishBox(id, 0);
    return answer.value_or(0);
}

int BoxForOtherThread(HWND owner, const QString& text, const QString& caption, UINT type) {
    auto pending = std::make_shared<PendingResult<int>>();
    bool shown = RunOnWindowThread([&] {
        auto disabled = std::make_shared<OwnerDisabled>(TopLevelOwner(owner));
        ShowBox(owner, text, caption, type, [pending, disabled](int value) {
            disabled->Release();
            pending->Set(value);
        });
    });
    return shown ? pending->Wait().value_or(0) : 0;
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // The platform's default caption when the caller gives none.
    QString title = caption != nullptr ? QString::fromUtf8(caption) : DefaultBoxCaption();
    QString body = text != nullptr ? QString::fromUtf8(text) : QString();
    if (!IsWindowThread()) return BoxForOtherThread(owner, body, title, type);
    if (QCoreApplication::instance() == nullptr || WindowThreadEnded()) return 0;
    return ModalBox(owner, body, title, type);
}
