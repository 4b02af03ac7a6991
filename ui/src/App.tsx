export function App() {
  return (
    <main className="container">
      <header className="app-header">
        <h1>
          Korva<span className="accent">ne</span>
        </h1>
      </header>
    </main>
  );
}
