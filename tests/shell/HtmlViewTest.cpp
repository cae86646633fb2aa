// The web view over a fake browser control: where its window goes, what the "x" and a page's
// close do and when, which URLs it opens; and the script object's values and origin rule.
#include <core/BlackBoard.h>
#include <core/NetClientManager.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <win32/Windows.h>
#include <yake/Logger.h>

#include "webview/CDummyUIHandler.h"
#include "webview/CMyBrowserExternalObj.h"
#include "webview/HtmlView.h"
#include "support/TestEnv.h"

using namespace kavri3D;
using zrk::CMyBrowserExternalObj;
using zrk::HtmlView;

namespace {

struct FakeBrowser : webbrowser::IWebBrowser {
    struct Log {
        int made = 0;
        int destroyed = 0;
        webbrowser::BrowserSpec spec;
        std::vector<std::string> urls;
        std::vector<std::string> moves;
        std::string everyPage, ownPages, ownPattern, ownBridge;
        int focused = 0;
        bool visible = true;
        webbrowser::IDocHostUIHandler* handler = nullptr;
        bool dropTarget = true;
        webbrowser::IWebBrowserEvents* events = nullptr;
    };
    Log& log;
    explicit FakeBrowser(Log& l) : log(l) {}
    ~FakeBrowser() override
    {
        ++log.destroyed;
        log.events = nullptr;
    }
    bool Navigate(const std::string& url) override
    {
        log.urls.push_back(url);
        return true;
    }
    std::string currentUrl() const override { return log.urls.empty() ? "" : log.urls.back(); }
    void move(int x, int y, int w, int h) override
    {
        log.moves.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                            std::to_string(h));
    }
    void show(bool v) override { log.visible = v; }
    void focus() override { ++log.focused; }
    unsigned long nativeWindow() const override { return 0x4200; }
    void setUserScripts(const std::string& e, const std::string& o, const std::string& p, const std::string& b) override
    {
        log.everyPage = e;
        log.ownPages = o;
        log.ownPattern = p;
        log.ownBridge = b;
    }
    void SetUIHandler(webbrowser::IDocHostUIHandler* h) override { log.handler = h; }
    void put_RegisterAsDropTarget(bool on) override { log.dropTarget = on; }
    void runScript(const std::string&) override {}
    std::string scriptResult(bool* ready) const override
    {
        if (ready)
            *ready = false;
        return "";
    }
    void pump(int) override {}
};

struct ViewFixture : ::testing::Test {
    core::BlackBoard board;
    HWND game = createWindowRecord();
    FakeBrowser::Log log;

    ViewFixture()
    {
        game->client = RECT{0, 0, 1024, 576};
        game->native = 0x1000;
        board.setString("kavri3D/win32RenderWindow", std::to_string(reinterpret_cast<std::intptr_t>(game)));
        HtmlView::setBrowserFactory([this](const webbrowser::BrowserSpec& spec, webbrowser::IWebBrowserEvents* events) {
            ++log.made;
            log.spec = spec;
            log.events = events;
            return new FakeBrowser(log);
        });
        yake::logging::logger::instance().startCapture();
    }
    ~ViewFixture() override
    {
        HtmlView::close();
        HtmlView::setBrowserFactory(HtmlView::BrowserFactory());
        yake::logging::logger::instance().stopCapture();
        destroyWindowRecord(game);
    }
    std::size_t viewLines() const
    {
        std::size_t n = 0;
        for (const auto& r : yake::logging::logger::instance().captured())
            n += r.channel == "HtmlView" && r.severity <= 4 ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(ViewFixture, TheFirstPageMakesTheViewOverTheGameAndTheNextOneUsesIt)
{
    EXPECT_EQ(HtmlView::instance(), nullptr);
    ASSERT_TRUE(HtmlView::navigate("http://127.0.0.1:8080/web/notice.html"));
    HtmlView* view = HtmlView::instance();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(log.spec.parentWindow, 0x1000u);
    EXPECT_EQ(log.spec.width, 1024);
    EXPECT_EQ(log.spec.height, 576);
    HWND w = view->getWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetParent(w), game);
    EXPECT_EQ(w->native, 0x4200u);
    EXPECT_EQ(log.urls, (std::vector<std::string>{"about:blank", "http://127.0.0.1:8080/web/notice.html"}));
    EXPECT_NE(log.everyPage.find("defineProperty(window,'external'"), std::string::npos);

    ASSERT_TRUE(HtmlView::navigate("https://example.org/shop"));
    EXPECT_EQ(HtmlView::instance(), view);
    EXPECT_EQ(log.made, 1);
    EXPECT_EQ(log.urls.back(), "https://example.org/shop");

    // The page's policy comes with its first document.
    log.events->onDocumentComplete("https://example.org/shop");
    EXPECT_EQ(log.handler, &zrk::CDummyUIHandler::instance());
    EXPECT_TRUE(log.handler->ShowContextMenu());
    EXPECT_FALSE(log.handler->GetDropTarget());
    EXPECT_FALSE(log.dropTarget);
}

TEST_F(ViewFixture, ParkedAndCoveringPlacesMoveTheRealControl)
{
    ASSERT_TRUE(HtmlView::navigate("about:blank"));
    HWND w = HtmlView::instance()->getWindow();
    EXPECT_TRUE(SetWindowPos(w, nullptr, 1500, 1500, 400, 250, SWP_NOZORDER));
    RECT client{};
    GetClientRect(game, &client);
    EXPECT_TRUE(SetWindowPos(w, nullptr, client.left, client.top, client.right - client.left,
                             client.bottom - client.top, SWP_NOZORDER));
    EXPECT_EQ(log.moves, (std::vector<std::string>{"1500,1500 400x250", "0,0 1024x576"}));
    EXPECT_EQ(w->position.x, 0);
    EXPECT_EQ(w->client.right, 1024);
}

TEST_F(ViewFixture, TheXButtonDestroysOnlyTheWindowOnTheNextFrameAndOpenMakesANewOne)
{
    ASSERT_TRUE(HtmlView::navigate("about:blank"));
    HtmlView* view = HtmlView::instance();
    HWND first = view->getWindow();
    SetFocus(first);
    log.events->onCloseButton();
    EXPECT_EQ(view->getWindow(), first); // not inside the button's own click
    view->onIdle();
    EXPECT_EQ(view->getWindow(), nullptr);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(GetForegroundWindow(), game); // the game has the keys again
    EXPECT_EQ(HtmlView::instance(), view);
    EXPECT_EQ(HtmlView::open(), view);
    EXPECT_NE(view->getWindow(), nullptr);
    EXPECT_EQ(log.made, 2);
}

TEST_F(ViewFixture, APagesCloseActsOnTheNextFrameOnceEvenWhenAskedTwice)
{
    core::NetClientManager::setRunApplicationPath("http://127.0.0.1:8080");
    ASSERT_TRUE(HtmlView::navigate("http://127.0.0.1:8080/web/notice.html"));
    HtmlView* view = HtmlView::instance();
    // Only the host's own world posts, from the top frame of our own pages; the pages' own
    // scripts have nothing to post with.
    EXPECT_EQ(log.everyPage.find("messageHandlers"), std::string::npos);
    EXPECT_EQ(log.ownPages.find("messageHandlers"), std::string::npos);
    EXPECT_NE(log.ownBridge.find("window!==window.top||location.origin!==\"http://127.0.0.1:8080\""),
              std::string::npos);
    EXPECT_EQ(log.ownPattern, "http://127.0.0.1/*");
    // A message that claims another page's origin changes nothing.
    const std::size_t before = viewLines();
    log.events->onScriptMessage("close", "http://127.0.0.1:8081/web/notice.html");
    log.events->onScriptMessage("close", "http://evil.example/");
    view->onIdle();
    EXPECT_EQ(HtmlView::instance(), view);
    EXPECT_EQ(viewLines(), before + 2);
    log.events->onScriptMessage("close", "http://127.0.0.1:8080/web/notice.html");
    log.events->onScriptMessage("close", "http://127.0.0.1:8080/web/notice.html");
    EXPECT_EQ(HtmlView::instance(), view);
    view->onIdle();
    EXPECT_EQ(HtmlView::instance(), nullptr);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(GetForegroundWindow(), game);
    // A page that never loaded closes as well; a later page gets a fresh view.
    ASSERT_TRUE(HtmlView::navigate("http://127.0.0.1:8080/web/notice.html"));
    HtmlView::close();
    HtmlView::close();
    EXPECT_EQ(HtmlView::instance(), nullptr);
    EXPECT_EQ(log.made, 2);
    EXPECT_EQ(log.destroyed, 2);
    core::NetClientManager::setRunApplicationPath(std::string());
}

TEST_F(ViewFixture, OnlyWebAddressesAreOpenedEachRefusalLogged)
{
    for (const std::string& bad : {std::string(), std::string("notice.html"), std::string("/web/notice.html"),
                                   std::string("javascript:alert(1)"), std::string("file:///etc/passwd"),
                                   std::string("about:config"), "http://127.0.0.1/" + std::string(10 * 1024, 'a')}) {
        const std::size_t before = viewLines();
        EXPECT_FALSE(HtmlView::navigate(bad)) << bad.substr(0, 40);
        EXPECT_EQ(viewLines(), before + 1) << bad.substr(0, 40);
    }
    EXPECT_EQ(HtmlView::instance(), nullptr);
    EXPECT_EQ(log.made, 0);
    // Links and redirects inside the page are held to the same rule.
    ASSERT_TRUE(HtmlView::navigate("about:blank"));
    EXPECT_FALSE(log.events->onBeforeNavigate("file:///etc/passwd"));
    EXPECT_TRUE(log.events->onBeforeNavigate("https://example.org/"));
}

TEST_F(ViewFixture, WithoutADisplayOrAGameWindowThereIsNoViewAndOneLine)
{
    HtmlView::setBrowserFactory(HtmlView::BrowserFactory());
    {
        zrktest::ScopedEnv noDisplay("DISPLAY", "");
        EXPECT_EQ(HtmlView::open(), nullptr);
        EXPECT_FALSE(HtmlView::navigate("about:blank"));
    }
    EXPECT_EQ(viewLines(), 2u);
    EXPECT_EQ(HtmlView::instance(), nullptr);
    board.setString("kavri3D/win32RenderWindow", "0");
    EXPECT_EQ(HtmlView::open(), nullptr);
    EXPECT_EQ(viewLines(), 3u);
}

namespace {
struct ExternalFixture : ::testing::Test {
    core::BlackBoard board;
    CMyBrowserExternalObj external;
};
} // namespace

TEST_F(ExternalFixture, WithoutThePlatformTheIdentityIsEmptyEvenWhenStored)
{
    board.setString("kavri3D/autoLogin/openid", "hero");
    board.setString("kavri3D/autoLogin/openkey", "k3y");
    EXPECT_EQ(external.openid(), "");
    EXPECT_EQ(external.openkey(), "");
    board.setBool("kavri3D/autoLogin/platform", true);
    board.setString("kavri3D/autoLogin/openid", "H\xC3\xA9ros\xF0\x9F\x8E\xAF");
    EXPECT_EQ(external.openid(), "H\xC3\xA9ros\xF0\x9F\x8E\xAF");
    EXPECT_EQ(external.openkey(), "k3y");
    // In the page's script the text arrives whole: escaped, with a surrogate pair.
    const std::string script = external.ownPageScript("http://127.0.0.1:8080");
    EXPECT_NE(script.find("\"H\\u00e9ros\\ud83c\\udfaf\""), std::string::npos);
    EXPECT_NE(script.find("location.origin!==\"http://127.0.0.1:8080\""), std::string::npos);
    EXPECT_EQ(external.ownPageScript(""), "");
    EXPECT_EQ(external.everyPageScript().find("k3y"), std::string::npos);
}

TEST_F(ExternalFixture, TheOriginRule)
{
    const std::string own = "http://127.0.0.1:8080";
    struct Case {
        const char* url;
        bool ours;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/web/account.html", true},
        {"HTTP://127.0.0.1:8080/x?y#z", true},
        {"http://user@127.0.0.1:8080/", true},
        {"http://127.0.0.1:8081/web/account.html", false},  // another port
        {"http://127.0.0.1/web/account.html", false},       // the default port
        {"http://localhost:8080/web/account.html", false},  // another name of the machine
        {"https://127.0.0.1:8080/web/account.html", false}, // another scheme
        {"http://127.0.0.1:8080@evil.example/", false},     // the host is what follows "@"
        {"http://evil.example/?http://127.0.0.1:8080", false},
        {"http://127.0.0.1:8080.evil.example/", false},
        {"file:///web/account.html", false},
        {"about:blank", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMyBrowserExternalObj::isOwnOrigin(c.url, own), c.ours) << c.url;
    EXPECT_FALSE(CMyBrowserExternalObj::isOwnOrigin("http://127.0.0.1:8080/", ""));
    EXPECT_EQ(CMyBrowserExternalObj::originOf("https://Example.ORG:443/a"), "https://example.org");
    EXPECT_EQ(CMyBrowserExternalObj::originOf("http://[::1]:8080/"), "http://[::1]:8080");
    EXPECT_EQ(CMyBrowserExternalObj::originOf("http://host:99999/"), "");
    EXPECT_EQ(CMyBrowserExternalObj::allowPattern("http://127.0.0.1:8080"), "http://127.0.0.1/*");
}

TEST_F(ExternalFixture, PageMessagesOtherThanCloseAreIgnored)
{
    EXPECT_TRUE(external.onScriptMessage("close"));
    EXPECT_FALSE(external.onScriptMessage("openid"));
    EXPECT_FALSE(external.onScriptMessage(""));
    EXPECT_FALSE(external.onScriptMessage(std::string(1 << 20, 'c')));
}
