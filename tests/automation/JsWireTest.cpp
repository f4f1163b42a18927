// The messages between the program and its JavaScript process, as both
// sides write and read them: every field comes back as it went, and a body
// cut short reads as no message, never past its end.
#include <gtest/gtest.h>

#include "automation/JsWire.h"

namespace {

// A Call as the engine writes it, and its body (the frame without its length).
QByteArray CallBody(const QList<TJsValue> &args)
{
    const QByteArray frame = JsFrame(TJsMessage::Call, [&](TJsOut &s) {
        s << quint8(TJsCallKind::Put) << qint32(7) << QStringLiteral("Title") << args;
    });
    EXPECT_EQ(JsFrameSize(frame), frame.size());
    return frame.mid(sizeof(quint32));
}

} // namespace

TEST(JsWire, FieldsComeBackAsTheyWentAndACutBodyIsNoMessage)
{
    using K = TJsValue::TKind;
    const QList<TJsValue> args{{K::Text, 0, QString::fromUtf8("Gain \u03a9 \u2713 \U0001F4E1")},
                               {K::Double, -1.5e-300, {}},
                               {K::Object, 12, QStringLiteral("IChart"), true},
                               {K::Object, 13, QStringLiteral("IPoint"), false},
                               {K::Null, 0, {}},
                               {K::Text, 0, QString()}};
    const QByteArray body = CallBody(args);

    TJsIn in(body);
    quint8 kind = 0, what = 0;
    qint32 handle = 0;
    QString name;
    QList<TJsValue> back;
    in >> kind >> what >> handle >> name >> back;
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(TJsMessage(kind), TJsMessage::Call);
    EXPECT_EQ(TJsCallKind(what), TJsCallKind::Put);
    EXPECT_EQ(handle, 7);
    EXPECT_EQ(name, QStringLiteral("Title"));
    ASSERT_EQ(back.size(), args.size());
    for (qsizetype i = 0; i < args.size(); ++i) {
        EXPECT_EQ(back[i].Kind, args[i].Kind) << i;
        EXPECT_EQ(back[i].Number, args[i].Number) << i;
        EXPECT_EQ(back[i].Text, args[i].Text) << i;
        EXPECT_EQ(back[i].Kept, args[i].Kept) << i;
    }

    // Every shorter body: not a message, and what was read stays within it
    // (a reader checks each field against the bytes left).
    for (qsizetype n = 0; n < body.size(); ++n) {
        const QByteArray cut = body.left(n);
        TJsIn c(cut);
        QList<TJsValue> values;
        c >> kind >> what >> handle >> name >> values;
        EXPECT_FALSE(c.Ok()) << n << " bytes";
    }

    // A count no body can hold is refused before anything is made of it.
    QByteArray huge = JsFrame(TJsMessage::AddObject, [](TJsOut &s) { s << qint32(0x7fffffff); });
    huge.remove(0, sizeof(quint32));
    TJsIn h(huge);
    QStringList members;
    h >> kind >> members;
    EXPECT_FALSE(h.Ok());
    EXPECT_TRUE(members.isEmpty());

    TJsRun run;
    run.Error = true;
    run.Message = QStringLiteral("ReferenceError: x is not defined");
    run.Stack = QStringLiteral("Main@file:script:3");
    const QByteArray result = JsFrame(TJsMessage::Result, [&](TJsOut &s) { s << run; }).mid(sizeof(quint32));
    TJsIn r(result);
    TJsRun got;
    r >> kind >> got;
    ASSERT_TRUE(r.Ok());
    EXPECT_TRUE(got.Error && !got.Stopped && !got.OutOfMemory);
    EXPECT_EQ(got.Message, run.Message);
    EXPECT_EQ(got.Stack, run.Stack);
}
