// The start-up baseline of StartupBench: a bare SDL program that draws one frame into an
// offscreen surface, as the headless game does, and writes it as a PNG.
//
//   trivial_sdl_png OUT.png

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: trivial_sdl_png OUT.png\n");
        return 2;
    }
    if (SDL_Init(0) != 0) return 1;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 120, 190, 90, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    int rc = IMG_SavePNG(surface, argv[1]);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return rc == 0 ? 0 : 1;
}
