// Named messages: an argument reaches the handlers that take its type, and a
// handler that takes another one (or none) is reported, never skipped quietly.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProgrammingError.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// "Score" takes an int, "Name" a std::string, "Reset" nothing.
struct Listener : Component {
  std::vector<std::string> got;
  void Awake() override {
    // Handlers are stored under the message name together with their argument type. The tests
    // below check this pairing by sending each name with matching and mismatching arguments. Each
    // handler logs what it received, so an empty got proves that none ran.
    OnMessage<int>("Score", [this](const int& value) { got.push_back("Score " + std::to_string(value)); });
    OnMessage<std::string>("Name", [this](const std::string& name) { got.push_back("Name " + name); });
    OnMessage("Reset", [this] { got.push_back("Reset"); });
  }
};

struct Bystander : Component {};

// Collects the programming errors reported while it lives.
class MessageTest : public ::testing::Test {
 protected:
  // The handler writes into reports, so reports must be declared before old_, whose initialiser
  // installs it. The destructor body puts the previous handler back before the members die, so
  // nothing can write into a destroyed vector.
  MessageTest() : old_(SetProgrammingErrorHandler([this](std::string_view what) { reports.emplace_back(what); })) {}
  ~MessageTest() override { SetProgrammingErrorHandler(std::move(old_)); }

  test::TestWorld world;
  std::vector<std::string> reports;

 private:
  ProgrammingErrorHandler old_;
};

// The Bystander sits in front of the Listener, so delivery has to pass a component with no
// handlers. A name nobody handles is not an error either, with or without an argument.
TEST_F(MessageTest, ArgumentsOfTheHandlersTypeArriveAndComponentsWithoutAHandlerAreSkipped) {
  auto& obj = CreateGameObject("hud");
  obj.AddComponent<Bystander>();
  auto& listener = obj.AddComponent<Listener>();
  const std::string name = "Ada";
  obj.SendMessage("Score", 7);
  obj.SendMessage("Name", name);
  obj.SendMessage("Reset");
  obj.SendMessage("Unknown", 2.5);
  obj.SendMessage("Unknown");
  EXPECT_EQ(listener.got, (std::vector<std::string>{"Score 7", "Name Ada", "Reset"}));
  EXPECT_TRUE(reports.empty());
}

// Two listeners on the object: each mismatched handler is reported, none runs.
TEST_F(MessageTest, AHandlerOfAnotherArgumentIsNotCalledAndIsReportedWithBothTypes) {
  struct Case {
    const char* label;
    std::function<void(GameObject&)> send;
    std::string report;
  };
  // The expected text holds full type names as the report prints them, so renaming or moving
  // Listener changes it.
  const std::string of = ", but the handler of tr::(anonymous namespace)::Listener takes ";
  const std::vector<Case> cases = {
      {"another type", [](GameObject& o) { o.SendMessage("Score", 2.5); },
       "message \"Score\" to \"hud\" carries double" + of + "int"},
      {"no argument for a handler that takes one", [](GameObject& o) { o.SendMessage("Score"); },
       "message \"Score\" to \"hud\" carries no argument" + of + "int"},
      {"an argument for a handler that takes none", [](GameObject& o) { o.SendMessage("Reset", 1); },
       "message \"Reset\" to \"hud\" carries int" + of + "no argument"},
  };
  // Every case gets a fresh object and an emptied list. The same report must arrive twice, which
  // shows that delivery goes on to the second listener after the first mismatch.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    reports.clear();
    auto& obj = CreateGameObject("hud");
    auto& first = obj.AddComponent<Listener>();
    auto& second = obj.AddComponent<Listener>();
    c.send(obj);
    EXPECT_EQ(reports, (std::vector<std::string>{c.report, c.report}));
    EXPECT_TRUE(first.got.empty());
    EXPECT_TRUE(second.got.empty());
    Destroy(obj);
  }
}

// Types are compared exactly, without conversion: a literal deduces to a character pointer, which
// the std::string handler does not take. Naming the template argument builds the string before
// sending, so only the first send is reported.
TEST_F(MessageTest, AStringLiteralIsSentAsAPointerUnlessTheTypeIsNamed) {
  auto& obj = CreateGameObject("hud");
  auto& listener = obj.AddComponent<Listener>();
  obj.SendMessage("Name", "Ada");
  obj.SendMessage<std::string>("Name", "Ada");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("carries char const*"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("takes std::"), std::string::npos) << reports[0];
  EXPECT_EQ(listener.got, (std::vector<std::string>{"Name Ada"}));
}

// No fixture is used here because MessageTest would replace the default handler under test. The
// death test runs its statement in a child process and matches the text against that child's error
// output.
TEST(ProgrammingErrorTest, TheDefaultReportIsALogLineAndInDebugBuildsAnAbort) {
#ifdef NDEBUG
  std::string line;
  const Log::Sink old = Log::SetSink([&line](std::string_view written) { line = written; });
  ReportProgrammingError("a broken contract");
  Log::SetSink(old);
  EXPECT_EQ(line, "programming error: a broken contract");
#else
  EXPECT_DEATH(ReportProgrammingError("a broken contract"), "programming error: a broken contract");
#endif
}

}  // namespace
}  // namespace tr
