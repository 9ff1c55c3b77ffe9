/*
 * Takes the program from its arguments to an exit status: it parses the options, loads the script,
 * then hands both to the window run or the headless run. Bad options and bad scripts end it before
 * either run starts, and exceptions are turned into the internal error status here.
 */
#include "app/run.h"

#include <exception>

#include "app/window_module.h"
#include "platform/core/log.h"
#include "platform/packages/system/open_address.h"

namespace rr::app {

int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const HeadlessHooks& hooks) {
    // For mistakes in how the command was called: adds the hint to --help and gives the status to
    // return.
    auto bad = [&](const std::string& message) {
        err << "refinery-run: " << message << "\n(refinery-run --help lists the options)\n";
        return static_cast<int>(ExitStatus::BadArguments);
    };
    try {
        ParsedOptions parsed = parseOptions(args);
        if (!parsed.ok()) return bad(parsed.error);
        const Options& options = parsed.options;
        if (options.help) {
            out << usage();
            return 0;
        }
        // Set before the script is loaded and a run starts, so that the chosen level covers both.
        log::setLevel(options.logLevel);

        // Stays empty without --script; both kinds of run are given a script either way.
        Script script;
        if (!options.script.empty()) {
            ParsedScript loaded = loadScript(options.script);
            if (!loaded.ok()) {
                for (const auto& e : loaded.errors) err << "refinery-run: " << e.text() << '\n';
                return static_cast<int>(ExitStatus::BadArguments);
            }
            script = std::move(loaded.script);
        }
#ifdef RR_HAVE_RENDER
        if (!options.renderCards.empty() && options.headless)
            return bad("--render-cards draws: it needs the window, not --headless");
        if (!options.headless) {
            std::string why;
            // The hooks are not passed on here: they reach only a headless run.
            if (WindowedRun windowed = windowedRun(&why)) return windowed(options, script, out, err);
            err << "refinery-run: the window could not be loaded (" << why << "); run it with --headless\n";
            return static_cast<int>(ExitStatus::InternalError);
        }
#else
        if (!options.headless)
            return bad("the window is not built into this refinery-run (configured with RR_BUILD_RENDER=OFF); "
                       "run it with --headless");
#endif
        // Headless runs open no browser; adverts keep the service's fixed timing.
        setHeadlessAddressOpener();
        return static_cast<int>(runHeadless(options, script, out, err, hooks).status);
    } catch (const std::exception& e) {
        err << "refinery-run: internal error: " << e.what() << '\n';
    } catch (...) {
        err << "refinery-run: internal error\n";
    }
    // Reached only from the two handlers above, as each path through the try block returns.
    return static_cast<int>(ExitStatus::InternalError);
}

}  // namespace rr::app
